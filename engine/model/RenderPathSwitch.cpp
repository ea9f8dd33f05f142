#include "engine/model/RenderPathSwitch.h"

#include "engine/model/ModelLog.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/foundation/UserDefaults.h"

namespace engine {

namespace {

// The path a switch value names; none for no value or one naming neither
// path (the latter logged with where it came from).
std::optional<RenderPathSwitch::Path> pathNamed(const QString& value, const QString& origin)
{
    const QString name = value.trimmed().toLower();
    if (name.isEmpty())
        return std::nullopt;
    if (name == RenderPathSwitch::kComputeValue)
        return RenderPathSwitch::Path::Compute;
    if (name == RenderPathSwitch::kOpenGLValue)
        return RenderPathSwitch::Path::OpenGL;
    qCWarning(lcModel).noquote() << QStringLiteral("ignoring the unknown render path \"%1\" of %2 (known: %3, %4)")
                                        .arg(value, origin, RenderPathSwitch::kComputeValue,
                                             RenderPathSwitch::kOpenGLValue);
    return std::nullopt;
}

} // namespace

std::optional<RenderPathSwitch::Path> RenderPathSwitch::requestedPath(const QString& environmentValue,
                                                                      const QString& defaultValue)
{
    if (const auto path = pathNamed(environmentValue, QString::fromLatin1(kRenderPathVariable)))
        return path;
    return pathNamed(defaultValue, QStringLiteral("the user default ") + kRenderPathKey);
}

std::optional<RenderPathSwitch::Path> RenderPathSwitch::requestedPath()
{
    return requestedPath(qEnvironmentVariable(kRenderPathVariable),
                         platform::UserDefaults::standardUserDefaults().stringForKey(kRenderPathKey));
}

RenderPathSwitch::Path RenderPathSwitch::apply()
{
    const std::optional<Path> requested = requestedPath();
    if (requested)
        QVVideoGeneral::defaultGeneral().setIsUseOpenGL(*requested == Path::OpenGL);
    const Path chosen = QVVideoGeneral::isSupportMetal() ? Path::Compute : Path::OpenGL;
    if (requested == Path::Compute && chosen == Path::OpenGL) {
        qCWarning(lcModel) << "the compute path was asked for, but this machine has no OpenGL 4.3 compute"
                              " shaders: falling back to the OpenGL path";
    }
    qCInfo(lcModel).noquote() << "the preview and the export render on the"
                              << (chosen == Path::Compute ? "compute" : "OpenGL") << "path";
    return chosen;
}

} // namespace engine
