#include "platform/gl/VitrelShaderFile.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Guarded.h"
#include "platform/gl/GLLog.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/ShaderDialect.h"
#include "platform/gl/VitrelFilter.h"

#include <QFile>

#include <map>
#include <optional>

namespace platform::gl {

namespace {

// The text each name resolved to; the chains ask for the same few shaders
// on every frame.
platform::Guarded<std::map<QString, QString>>& resolvedShaders()
{
    static platform::Guarded<std::map<QString, QString>> shared;
    return shared;
}

std::optional<QString> readShaderFile(const QString& name)
{
    const QString path = platform::Bundle::mainBundle().pathForResource(name, QStringLiteral("fsh"),
                                                                        QStringLiteral("shaders/vitrel"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString VitrelShaderFile::fragmentShader(const QString& name)
{
    const std::optional<QString> known = resolvedShaders().with([&](auto& shaders) -> std::optional<QString> {
        const auto found = shaders.find(name);
        return found == shaders.end() ? std::nullopt : std::optional<QString>(found->second);
    });
    if (known)
        return *known;

    // Resolved outside the lock: the trial build waits for the processing
    // queue, which may itself be asking for a shader.
    QString problem;
    QString text;
    if (const std::optional<QString> file = readShaderFile(name)) {
        text = coreProfileFragmentShader(*file);
        // Without OpenGL nothing draws, so there is nothing to try.
        if (GLThread::isAvailable() && !VitrelFilter(text).hasProgram())
            problem = QStringLiteral("does not build");
    } else {
        problem = QStringLiteral("is missing");
    }
    if (!problem.isEmpty())
        text = VitrelFilter::passthroughFragmentShaderString();

    const bool first =
        resolvedShaders().with([&](auto& shaders) { return shaders.emplace(name, text).second; });
    if (first && !problem.isEmpty())
        qCWarning(lcGL).noquote() << "The shader" << name << problem
                                  << "- its filter passes the picture through";
    return text;
}

std::shared_ptr<VitrelFilter> VitrelShaderFile::filterWithFragmentShaderFromFile(const QString& name)
{
    return std::make_shared<VitrelFilter>(fragmentShader(name));
}

} // namespace platform::gl
