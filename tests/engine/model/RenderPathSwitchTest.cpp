#include "engine/model/RenderPathSwitch.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/foundation/UserDefaults.h"

#include "support/LogLines.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {

using Path = RenderPathSwitch::Path;

// Sets the switch's environment variable while it lives (an empty value
// unsets it), and puts back what was there.
class SwitchVariable
{
public:
    explicit SwitchVariable(const QByteArray& value)
        : m_saved(qEnvironmentVariableIsSet(RenderPathSwitch::kRenderPathVariable)
                      ? std::optional<QByteArray>(qgetenv(RenderPathSwitch::kRenderPathVariable))
                      : std::nullopt)
    {
        set(value.isEmpty() ? std::nullopt : std::optional<QByteArray>(value));
    }
    ~SwitchVariable() { set(m_saved); }
    SwitchVariable(const SwitchVariable&) = delete;
    SwitchVariable& operator=(const SwitchVariable&) = delete;

private:
    static void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(RenderPathSwitch::kRenderPathVariable, *value);
        else
            qunsetenv(RenderPathSwitch::kRenderPathVariable);
    }
    std::optional<QByteArray> m_saved;
};

TEST(RenderPathSwitch, TheEnvironmentWinsOverTheDefaultAndUnknownValuesAreLoggedAndIgnored)
{
    const struct
    {
        QString environment;
        QString userDefault;
        std::optional<Path> path;
        QString logged; // a part of the warning, or empty for none
    } cases[] = {
        {"", "", std::nullopt, ""},
        {"opengl", "", Path::OpenGL, ""},
        {"compute", "", Path::Compute, ""},
        {"", "opengl", Path::OpenGL, ""},
        {"", "compute", Path::Compute, ""},
        {"compute", "opengl", Path::Compute, ""},
        {"opengl", "compute", Path::OpenGL, ""},
        {" OpenGL\n", "", Path::OpenGL, ""},
        {"vulkan", "opengl", Path::OpenGL, "\"vulkan\" of VD_RENDER_PATH"},
        {"", "metal", std::nullopt, "\"metal\" of the user default renderPath"},
        {"gl", "software", std::nullopt, "\"software\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(("environment \"" + c.environment + "\", default \"" + c.userDefault + "\"").toStdString());
        const vdtest::LogLines log;
        EXPECT_EQ(RenderPathSwitch::requestedPath(c.environment, c.userDefault), c.path);
        const QStringList warnings = log.containing(QStringLiteral("ignoring the unknown render path"));
        if (c.logged.isEmpty())
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        else
            EXPECT_EQ(warnings.filter(c.logged).size(), 1) << warnings.join('\n').toStdString();
    }
}

// What the launch does with the switch read from the environment and the
// user's store. Compute shaders exist only on a display with OpenGL 4.3.
TEST(RenderPathSwitch, ApplyingForcesTheOpenGLPathOrAsksForComputeWhichNeedsComputeShaders)
{
    const vdtest::TempHome home;
    QVVideoGeneral& general = QVVideoGeneral::defaultGeneral();
    const bool compute = QVVideoGeneral::metalDeviceExists();
    const Path computeOrFallback = compute ? Path::Compute : Path::OpenGL;
    const struct
    {
        QByteArray environment;
        QString userDefault;
        Path chosen;
        bool fallback;
    } cases[] = {
        {"", "", computeOrFallback, false},
        {"opengl", "", Path::OpenGL, false},
        {"", "opengl", Path::OpenGL, false},
        {"compute", "opengl", computeOrFallback, !compute},
        {"", "compute", computeOrFallback, !compute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(("environment \"" + c.environment + "\", default \"" + c.userDefault.toUtf8() + "\"").toStdString());
        general.setIsUseOpenGL(false);
        const SwitchVariable variable(c.environment);
        platform::UserDefaults::standardUserDefaults().setObject(
            c.userDefault.isEmpty() ? QVariant() : QVariant(c.userDefault), RenderPathSwitch::kRenderPathKey);
        const vdtest::LogLines log;
        EXPECT_EQ(RenderPathSwitch::apply(), c.chosen);
        EXPECT_EQ(QVVideoGeneral::isSupportMetal(), c.chosen == Path::Compute);
        EXPECT_EQ(QVVideoGeneral::gpuImageViewKind() == QVVideoGeneral::PreviewViewKind::OpenGL,
                  c.chosen == Path::OpenGL);
        EXPECT_EQ(log.containing(QStringLiteral("falling back to the OpenGL path")).size(), c.fallback ? 1 : 0);
    }
    general.setIsUseOpenGL(false);
}

} // namespace
