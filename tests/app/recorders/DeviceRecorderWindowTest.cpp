// The device recorder window on the test desktop with a muxed test device (a
// phone on a cable: a moving pattern and a 440 Hz tone): the window fits the
// picture and follows it when the device turns, the device is heard,
// recording locks the menu but the screen order, and a pulled cable ends in
// the interruption overlay or, while idle, closes the window with nothing.

#include "app/recorders/DeviceRecorderWindow.h"

#include "RecordedTimesStatusItem.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/ui/BasePopMenuCell.h"
#include "app/ui/PopMenu.h"
#include "app/ui/TitleBar.h"
#include "app/ui/WindowLevel.h"
#include "platform/media/MediaAsset.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"
#include "support/Widgets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <memory>
#include <optional>

namespace app {

namespace {

using platform::media::CaptureDeviceRegistry;
using platform::media::MediaType;

struct DeviceCompletion
{
    QString video;
    QString audio;
    bool error = false;
};

using DeviceStatusItem = RecordedTimesStatusItem;

// Whether the window manager keeps `window` above others, as it tells X.
// The window's native window is asked afresh: a new level makes a new one.
bool keptAbove(const QWidget* window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
    bool found = false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->windowHandle()->winId()), state, XCB_ATOM_ATOM, 0, 64),
        nullptr);
    if (reply) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            found = found || atoms[i] == above;
        free(reply);
    }
    xcb_disconnect(c);
    return found;
}

// Whether a menu row takes a click.
bool answers(QWidget* row)
{
    auto* cell = qobject_cast<BasePopMenuCell*>(row);
    return cell && cell->editEnable();
}

// Screenshots of the states go to VD_SCREENSHOTS when it names a folder.
void keepScreenshot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("VD_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + QStringLiteral("/device-") + name + QStringLiteral(".png"));
}

class DeviceRecorderWindowTest : public vdtest::SoundServerTest
{
protected:
    static constexpr QSize kPortrait{390, 844};

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        vdtest::SoundServerTest::SetUp();
        RecorderSurroundings::setStatusItem(&statusItem);
    }

    void TearDown() override
    {
        delete window.data();
        vdtest::spin(100);
        RecorderSurroundings::setStatusItem(nullptr);
        for (const DeviceCompletion& done : completions)
            QFile::remove(done.video);
        CaptureDeviceRegistry::removeDevice(kPhoneID);
        vdtest::SoundServerTest::TearDown();
    }

    void attachPhone()
    {
        CaptureDeviceRegistry::addDevice(CaptureDeviceRegistry::makeTestDevice(
            kPhoneID, QStringLiteral("Test iPhone"), MediaType::Muxed, kPortrait, 30));
    }

    // The window as the home opens it for the attached phone; waits until it
    // can record and shows the picture.
    DeviceRecorderWindow* openWindow()
    {
        window = DeviceRecorderWindow::window();
        window->setComplention(
            [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& e) {
                completions.append({video.toLocalFile(), audio.toLocalFile(), e.has_value()});
            });
        window->startWithDevice(CaptureDeviceRegistry::deviceWithUniqueID(kPhoneID));
        if (!vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000))
            return nullptr;
        if (!vdtest::waitUntil(
                [&] { return window->preview()->isVisible() && !window->preview()->picture().isNull(); },
                15000))
            return nullptr;
        return window;
    }

    QStringList itemTitles(qint64 group) const
    {
        QStringList titles;
        const PopMenuEntryList items =
            window->settingMenu()->items().at(group)->g_subItems().value_or(PopMenuEntryList());
        for (const PopMenuEntryPtr& item : items)
            titles.append(item->i_title().value_or(QString()));
        return titles;
    }

    // The row view of an item of a setting-menu group; opens the menu.
    QWidget* menuRow(qint64 group, const QString& title)
    {
        PopMenu* menu = window->settingMenu();
        if (!menu->isVisible())
            window->settingAction();
        if (!vdtest::waitUntil([&] { return menu->isVisible(); }))
            return nullptr;
        int row = 0;
        for (qint64 g = 0; g < group; ++g)
            row += 1 + int(itemTitles(g).size());
        return menu->rowView(row + 1 + int(itemTitles(group).indexOf(title)));
    }

    static inline const QString kPhoneID = QStringLiteral("device-window-phone");
    DeviceStatusItem statusItem;
    QPointer<DeviceRecorderWindow> window;
    QList<DeviceCompletion> completions;
};

} // namespace

// Linux lists no phone of its own: the window names no device and starts
// nothing.
TEST_F(DeviceRecorderWindowTest, WithoutADeviceItShowsNothingAndRecordsNothing)
{
    if (!DeviceRecorderWindow::allVideoDevices().isEmpty())
        GTEST_SKIP() << "this machine lists a muxed device of its own";
    window = DeviceRecorderWindow::window();
    window->setComplention(
        [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& e) {
            completions.append({video.toLocalFile(), audio.toLocalFile(), e.has_value()});
        });
    window->start();
    ASSERT_TRUE(vdtest::showPassive(window));
    EXPECT_EQ(window->titleBar()->titleLbl()->text(), QStringLiteral("Record by iOS Device"));
    EXPECT_EQ(window->videoDevice(), nullptr);
    EXPECT_FALSE(window->recorder()->isRunning());
    EXPECT_FALSE(window->audioRecordBtn()->isEnabled());
    EXPECT_FALSE(window->volumeBtn()->isEnabled());
    EXPECT_EQ(window->settingMenu()->items().size(), 4);
    EXPECT_TRUE(itemTitles(1).isEmpty());
    keepScreenshot(window->grab().toImage(), QStringLiteral("empty"));
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    window->finishWithComplention(nullptr);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(completions.first().video.isEmpty());
    EXPECT_FALSE(completions.first().error);
}

// The window takes the picture's shape at one point per pixel, the device's
// tone plays on the speakers, and a turn of the device refits the window and
// hides the picture for a second.
TEST_F(DeviceRecorderWindowTest, FitsThePictureFollowsATurnAndPlaysTheSound)
{
    attachPhone();
    vdtest::OutputRecording speakers(kSpeakers);
    ASSERT_TRUE(speakers.start());
    ASSERT_TRUE(openWindow());
    const QRect visible = window->screen()->availableGeometry();
    ASSERT_TRUE(visible.height() >= kPortrait.height()) << "the test screen is too small";
    // The window manager applies the fit in its own time.
    vdtest::waitUntil(
        [&] { return window->size() == kPortrait && window->geometry().top() == visible.top(); }, 5000);
    EXPECT_EQ(window->size(), kPortrait);
    EXPECT_EQ(window->geometry().top(), visible.top());
    EXPECT_NEAR(window->geometry().center().x(), visible.center().x(), 1);
    EXPECT_EQ(window->titleBar()->titleLbl()->text(), QStringLiteral("Record by Test iPhone"));
    EXPECT_TRUE(window->volumeBtn()->isEnabled());
    keepScreenshot(window->grab().toImage(), QStringLiteral("portrait"));

    std::vector<float> heard;
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            heard = vdtest::ToneAnalysis::longestSoundingRun(speakers.samples(), 2);
            return heard.size() / 2 > size_t(44100 * 0.4);
        },
        8000))
        << "the device is not heard";
    heard.resize(size_t(44100 / 4) * 2);
    EXPECT_NEAR(vdtest::ToneAnalysis::strongestFrequency(heard, 2, 44100, 200, 800), 440, 5);

    CaptureDeviceRegistry::setDeviceTurned(kPhoneID, true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->size() == kPortrait.transposed(); }, 5000));
    EXPECT_FALSE(window->preview()->isVisible()) << "hidden while the window settles";
    QElapsedTimer hidden;
    hidden.start();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->preview()->isVisible(); }, 5000));
    EXPECT_GE(hidden.elapsed(), 800);
    EXPECT_EQ(window->geometry().top(), visible.top());
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return window->preview()->picture().size() == kPortrait.transposed(); }, 5000));
    keepScreenshot(window->grab().toImage(), QStringLiteral("landscape"));

    // A user's resize keeps the landscape shape.
    window->resize(600, 600);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->size() == QSize(600, 277); }, 5000));
}

// While recording only the screen order answers in the menu; "On Top" keeps
// the window above others as the window manager reads it; stop hands the
// movie over, and the status item showed the time as kind 4.
TEST_F(DeviceRecorderWindowTest, RecordingLeavesOnlyTheScreenOrderAndHandsTheMovieOver)
{
    attachPhone();
    ASSERT_TRUE(openWindow());
    PopMenu* menu = window->settingMenu();
    ASSERT_EQ(menu->items().size(), 4);
    EXPECT_EQ(menu->items().at(0)->g_title(), QStringLiteral("iOS Dedudo Order"));
    EXPECT_EQ(itemTitles(1), QStringList{QStringLiteral("Test iPhone")});
    EXPECT_EQ(itemTitles(3).size(), 9);
    EXPECT_EQ(menu->indexOfSelectedForGroup(3), 5u) << "30fps";

    QWidget* rate = menuRow(3, QStringLiteral("15fps"));
    ASSERT_TRUE(rate);
    keepScreenshot(menu->grab().toImage(), QStringLiteral("menu"));
    vdtest::click(rate);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->selectFPS() == QStringLiteral("15fps"); }));
    EXPECT_EQ(window->recorder()->fps(), 15u);
    EXPECT_FALSE(menu->isVisible()) << "a choice closes the menu";
    window->setSelectFPS(QStringLiteral("59.97fps"));
    EXPECT_EQ(window->recorder()->fps(), 59u);

    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    EXPECT_FALSE(window->volumeBtn()->isEnabled());
    EXPECT_FALSE(window->volumePV()->isEnabled());
    EXPECT_TRUE(window->audioRecordPauseBtn()->isVisibleTo(window->settingCV()));
    EXPECT_EQ(window->recordTouchBar()->width(), 214);

    QWidget* device = menuRow(1, QStringLiteral("Test iPhone"));
    QWidget* top = menuRow(0, QStringLiteral("On Top"));
    ASSERT_TRUE(device && top);
    EXPECT_FALSE(answers(device));
    EXPECT_FALSE(answers(menuRow(3, QStringLiteral("30fps"))));
    EXPECT_TRUE(answers(top));
    EXPECT_TRUE(answers(menuRow(0, QStringLiteral("On Bottom"))));
    keepScreenshot(menu->grab().toImage(), QStringLiteral("menu-recording"));
    vdtest::click(top);
    ASSERT_TRUE(vdtest::waitUntil([&] { return windowLevel(window) == kModalPanelWindowLevel; }, 5000));
    EXPECT_TRUE(vdtest::waitUntil([&] { return keptAbove(window); }, 5000));
    vdtest::click(menuRow(0, QStringLiteral("On Bottom")));
    EXPECT_TRUE(vdtest::waitUntil([&] { return !keptAbove(window); }, 5000));

    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 2.0f; }, 15000));
    keepScreenshot(window->grab().toImage(), QStringLiteral("recording"));
    window->recordAction();
    EXPECT_FALSE(window->audioRecordBtn()->isEnabled()) << "stopping";
    window->recordAction(); // a second press is ignored
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
    EXPECT_FALSE(completions.first().error);
    EXPECT_TRUE(completions.first().audio.isEmpty());
    const auto asset = platform::media::MediaAsset::open(completions.first().video);
    ASSERT_TRUE(asset);
    EXPECT_GE(asset->duration(), 2.0);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
    ASSERT_FALSE(statusItem.times.isEmpty());
    EXPECT_EQ(statusItem.times.last().second, 4);
    EXPECT_GE(statusItem.times.last().first, 2u);
}

// Pulling the cable while recording ends in the interruption overlay; its
// "Save" hands over the movie of what was recorded.
TEST_F(DeviceRecorderWindowTest, APulledCableWhileRecordingOffersWhatWasRecorded)
{
    attachPhone();
    ASSERT_TRUE(openWindow());
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 2.0f; }, 15000));
    CaptureDeviceRegistry::setDeviceConnected(kPhoneID, false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->errorAlertView() != nullptr; }, 15000));
    ErrorAlertView* overlay = window->errorAlertView();
    EXPECT_EQ(
        overlay->alertTitle(),
        QStringLiteral("Recording interrupted. Please check the connection. Do you want to save the clips?"));
    EXPECT_TRUE(overlay->supportSave());
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(completions.isEmpty());
    keepScreenshot(window->grab().toImage(), QStringLiteral("interrupted"));
    overlay->saveAction();
    ASSERT_EQ(completions.size(), 1);
    const auto asset = platform::media::MediaAsset::open(completions.first().video);
    ASSERT_TRUE(asset) << completions.first().video.toStdString();
    EXPECT_GE(asset->duration(), 1.8);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, kPortrait);
}

// Pulling the cable while idle closes the window's work with no result.
TEST_F(DeviceRecorderWindowTest, APulledCableWhileIdleEndsWithNothing)
{
    attachPhone();
    ASSERT_TRUE(openWindow());
    CaptureDeviceRegistry::setDeviceConnected(kPhoneID, false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 5000));
    EXPECT_TRUE(completions.first().video.isEmpty());
    EXPECT_FALSE(completions.first().error);
    EXPECT_FALSE(window->recorder()->isRunning());
}

// A recording the engine does not start ends through the overlay at once,
// and the window is ready again after "Re-record".
TEST_F(DeviceRecorderWindowTest, ARecordingThatCannotStartEndsInTheOverlay)
{
    attachPhone();
    ASSERT_TRUE(openWindow());
    window->recorder()->stopSession();
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->errorAlertView() != nullptr; }, 5000));
    EXPECT_FALSE(window->isRecording());
    ErrorAlertView* overlay = window->errorAlertView();
    EXPECT_EQ(overlay->alertTitle(), QStringLiteral("Something wrong... Please keep your device active."));
    EXPECT_FALSE(overlay->supportSave());
    keepScreenshot(window->grab().toImage(), QStringLiteral("error"));
    overlay->retryAction();
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_TRUE(window->audioRecordBtn()->isEnabled());
    EXPECT_EQ(window->audioRecordTimeLbl()->text(), QStringLiteral("00:00:00"));
}

} // namespace app
