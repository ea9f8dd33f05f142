#include "HomeControllerFixture.h"

#include "app/audio/AutoAudioCenter.h"
#include "platform/audio/CompositeDevices.h"

#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QImage>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

class HomeViewTest : public HomeControllerTest
{
protected:
    // How much a card's picture changed from `before` to `after`: the mean,
    // over its pixels, of the largest change of a colour channel (0 to 1).
    double cardChange(const QImage& before, const QImage& after, const char* card) const
    {
        const auto* widget = controller->view()->findChild<QWidget*>(QString::fromLatin1(card));
        const QRect area = widget->geometry();
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor was(before.pixel(x, y)), is(after.pixel(x, y));
                sum += std::max({std::abs(was.redF() - is.redF()), std::abs(was.greenF() - is.greenF()),
                                 std::abs(was.blueF() - is.blueF())});
            }
        }
        return sum / (area.width() * area.height());
    }
};

class HomeRoutingTest : public vdtest::SoundServerTest
{
};

} // namespace

// Pictures of the home view: idle, recording the screen, and with no camera
// attached: a dimmed card looks unlike a live one. The camera card says what
// it does, and so does the audio card.
TEST_F(HomeViewTest, ScreenshotsIdleRecordingAndWithoutCamera)
{
    QWidget* view = controller->view();
    view->resize(view->size());
    const QImage idle = view->grab().toImage();
    ASSERT_FALSE(idle.isNull());
    controller->setRecodeType(ViewController::Screen);
    const QImage recording = view->grab().toImage();
    controller->setRecodeType(0);

    EXPECT_GT(cardChange(idle, recording, "screenRecodCV"), 0.003) << "the running recorder's card is dimmed";
    EXPECT_LT(cardChange(idle, recording, "cameraRecodCV"), 0.001);
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("cameraRecodBtn"))->isEnabled());
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("cameraRecodCV"))->toolTip(),
              QStringLiteral("Easily use the camera to record yourself for recording online classes or various "
                             "demo videos"));
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("audioRecordCV"))->toolTip(),
              QStringLiteral("Record your System sound, microphone sound or any other sound"));
}

// The home window steps aside a moment after something else takes the
// stage and comes back a moment after it is idle again; the recordings,
// shown in the file manager, do not keep it away.
TEST_F(HomeViewTest, HomeIsMinimisedWhileBusyAndRestoredWhenIdle)
{
    QWidget window;
    window.resize(400, 300);
    controller->setHomeWindow(&window);
    ASSERT_TRUE(vdtest::showPassive(&window));

    controller->setOperateType(ViewController::EditorBusy);
    EXPECT_FALSE(window.isMinimized()) << "decided a moment later";
    ASSERT_TRUE(vdtest::waitUntil([&] { return window.isMinimized(); }, 10000));

    controller->setOperateType(0);
    EXPECT_TRUE(window.isMinimized());
    ASSERT_TRUE(vdtest::waitUntil([&] { return !window.isMinimized(); }, 10000));

    controller->openFilelistWindowWithRecodeType(0);
    vdtest::spin(300);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(shownFolders, QStringList{SnapwellModel::shareModel().defaultRecordFilePath()});
}

// The preferences' own output is routed when the controller starts and when
// recording ends, read back from the sound server; a recording keeps the
// routing as it was.
TEST_F(HomeRoutingTest, RoutingFollowsThePreferencesExceptWhileRecording)
{
    const QString headphones = QStringLiteral("vd_home_headphones");
    ASSERT_TRUE(platform::audio::CompositeDevices::createNullSink(headphones, QStringLiteral("Headphones"), 44100));
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    GeneralSettings& settings = GeneralSettings::defaults();
    settings.setUseAutoAudioSetting(false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return center.deviceWithUID(headphones, false).has_value(); }));
    settings.setOutputDevice(center.deviceWithUID(headphones, false));
    ASSERT_TRUE(settings.outputDevice().has_value());

    ViewController controller;
    EXPECT_EQ(server().defaultSinkName(), headphones);

    controller.setRecodeType(ViewController::Audio);
    settings.setOutputDevice(center.deviceWithUID(kSpeakers, false));
    ASSERT_TRUE(settings.outputDevice().has_value());
    controller.updateAudioConfig();
    EXPECT_EQ(server().defaultSinkName(), headphones) << "untouched while recording";

    controller.setRecodeType(0);
    EXPECT_EQ(server().defaultSinkName(), kSpeakers);
    center.resetAudioConfig();
    settings.setOutputDevice(std::nullopt);
    settings.setUseAutoAudioSetting(true);
    platform::audio::CompositeDevices::destroy(headphones);
}

// The routing is applied while the home may route: from the start, and
// after a screen recording was asked for. Once the recordings list took the
// sound over, the tools' comings and goings leave the user's own choice
// alone, however often the busy state changes.
TEST_F(HomeRoutingTest, RoutingIsAppliedAgainOnlyOnceAScreenRecordingIsAskedFor)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    vdtest::answerHomePrompts();
    const QString headphones = QStringLiteral("vd_home_guard_headphones");
    ASSERT_TRUE(platform::audio::CompositeDevices::createNullSink(headphones, QStringLiteral("Headphones"), 44100));
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    GeneralSettings& settings = GeneralSettings::defaults();
    settings.setUseAutoAudioSetting(false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return center.deviceWithUID(headphones, false).has_value(); }));
    settings.setOutputDevice(center.deviceWithUID(headphones, false));

    ViewController controller;
    controller.setFolderOpener([](const QString&) {});
    EXPECT_EQ(server().defaultSinkName(), headphones) << "routed at the start";

    controller.openFilelistWindowWithRecodeType(0);
    ASSERT_TRUE(server().setDefaultDevice(false, kSpeakers)); // the user's own choice
    for (int busy : {int(ViewController::EditorBusy), 0, int(ViewController::PlayerBusy), 0})
        controller.setOperateType(busy);
    controller.setRecodeType(ViewController::Audio);
    controller.setRecodeType(0);
    controller.windowStatusUpdate();
    controller.updateAudioConfig();
    EXPECT_EQ(server().defaultSinkName(), kSpeakers) << "not routed again after the list took the sound";

    controller.screenRecord();
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller.screenRecorder() != nullptr; }, 5000));
    controller.screenRecorder()->cancelAction();
    ASSERT_EQ(controller.recodeType(), 0);
    EXPECT_EQ(server().defaultSinkName(), headphones) << "routed again once the recording was asked for";

    center.resetAudioConfig();
    settings.setOutputDevice(std::nullopt);
    settings.setUseAutoAudioSetting(true);
    platform::audio::CompositeDevices::destroy(headphones);
}

} // namespace app
