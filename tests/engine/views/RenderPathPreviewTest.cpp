// The preview takes the render path the launch chose from the user's switch
// and the driver; each case starts the program's set-up afresh in a child
// process, where Mesa's version override stands in for an older driver.

#include "PlayerViewMedia.h"

#include "engine/gl/PVVitrelView.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/model/RenderPathSwitch.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/gl/GLThread.h"

#include "support/ChildTestRun.h"
#include "support/LogLines.h"
#include "support/QtPrinters.h"
#include "support/OpenGLTests.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

using namespace engine;
using namespace playerviewtest;

namespace {

constexpr const char* kPreviewOrderVariable = "VD_RENDER_PATH_PREVIEW_CHILD";

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString viewKind(const QWidget* view)
{
    if (qobject_cast<const PVVitrelView*>(view))
        return QStringLiteral("opengl");
    if (qobject_cast<const QVMetalImageView*>(view))
        return QStringLiteral("compute");
    return QStringLiteral("none");
}

// Sets the engine up as the launch does, then plays the movie named by the
// order in a player and reports what it drew.
TEST(RenderPathPreviewChild, PlaysTheMovie)
{
    if (qEnvironmentVariableIsEmpty(kPreviewOrderVariable))
        GTEST_SKIP() << "runs only as the child process of RenderPathPreview";
    const vdtest::LogLines log;
    const RenderPathSwitch::Path chosen = RenderPathSwitch::apply();
    usePlayingItems();
    QVPlayerView player(qEnvironmentVariable(kPreviewOrderVariable));
    player.resize(320, 240);
    player.show();
    const bool red = showsColour(player, kRed);
    player.seekToTime(1.5f, true);
    const bool green = showsColour(player, kGreen);
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("preview"),
        {QStringLiteral("path=") + (chosen == RenderPathSwitch::Path::OpenGL ? "opengl" : "compute"),
         QStringLiteral("view=") + viewKind(player.outputView()),
         QStringLiteral("compute=") + yesNo(QVVideoGeneral::metalDeviceExists()),
         QStringLiteral("fallback=") + yesNo(!log.containing("falling back to the OpenGL path").isEmpty()),
         QStringLiteral("red=") + yesNo(red), QStringLiteral("green=") + yesNo(green)});
    restoreProbingItems();
}

TEST(RenderPathPreview, ThePlayerDrawsOnThePathTheSwitchAndTheDriverLeave)
{
    REQUIRE_OPENGL();
    const vdtest::TempHome home;
    const QString movie = home.filePath("colours.mp4");
    ASSERT_TRUE(makeColourMovie(movie));
    const struct
    {
        const char* name;
        QMap<QString, QString> environment;
        QString userDefault;
        QString path;
        QString compute;
        QString fallback;
    } cases[] = {
        {"forced OpenGL", {{"VD_RENDER_PATH", "opengl"}}, {}, "opengl", "yes", "no"},
        {"forced compute", {{"VD_RENDER_PATH", "compute"}}, {}, "compute", "yes", "no"},
        {"OpenGL by the user default", {}, "opengl", "opengl", "yes", "no"},
        {"OpenGL 3.3", {{"MESA_GL_VERSION_OVERRIDE", "3.3"}}, {}, "opengl", "no", "no"},
        {"compute forced on OpenGL 3.3",
         {{"MESA_GL_VERSION_OVERRIDE", "3.3"}, {"VD_RENDER_PATH", "compute"}},
         {},
         "opengl",
         "no",
         "yes"},
    };
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setObject(c.userDefault.isEmpty() ? QVariant() : QVariant(c.userDefault),
                           RenderPathSwitch::kRenderPathKey);
        ASSERT_TRUE(defaults.synchronize());
        vdtest::ChildTestRun child(QStringLiteral("RenderPathPreviewChild.PlaysTheMovie"), kPreviewOrderVariable, movie,
                                   c.environment);
        const auto report = child.waitForReport(QStringLiteral("preview"), 60000);
        ASSERT_TRUE(report) << child.output();
        EXPECT_EQ(report->value("path"), c.path) << child.output();
        EXPECT_EQ(report->value("view"), c.path);
        EXPECT_EQ(report->value("compute"), c.compute);
        EXPECT_EQ(report->value("fallback"), c.fallback);
        EXPECT_EQ(report->value("red"), QStringLiteral("yes"));
        EXPECT_EQ(report->value("green"), QStringLiteral("yes"));
    }
}

} // namespace
