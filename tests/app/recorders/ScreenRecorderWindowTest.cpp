#include "app/recorders/ScreenRecorderWindow.h"
#include "app/ui/LayerStyle.h"
#include "platform/display/Displays.h"

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/DiskSpaceRules.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/ScreenRecordDiskAlertWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopView.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/PopMenu.h"
#include "app/ui/PopMenuEntry.h"
#include "platform/audio/SoundServer.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UserDefaults.h"
#include "support/MovieChecks.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace app {

namespace {

// The home's status item as the window drives it: what it was told last.
class WindowTestStatusItem : public RecordingStatusItem
{
public:
    QPointF mainItemOrigin() const override { return {}; }
    QRectF moveViewFrame() const override { return {}; }
    void setEnabled(bool enabled) override { this->enabled = enabled; }
    void setScreenRecording(bool recording) override { screenRecording = recording; }
    void setScreenPausing(bool pausing) override { screenPausing = pausing; }
    void setIsTimerView(bool timerView) override { this->timerView = timerView; }
    bool isTimerView() const override { return timerView; }
    void updateRecordTime(quint64 seconds, int type) override
    {
        lastTime = seconds;
        lastType = type;
    }

    bool enabled = true;
    bool screenRecording = false;
    bool screenPausing = false;
    bool timerView = false;
    quint64 lastTime = 0;
    int lastType = 0;
};

struct RecorderCompletion
{
    QUrl video;
    QUrl audio;
    std::optional<platform::Error> error;
};

class ScreenRecorderWindowTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        RecorderSurroundings::setStatusItem(&statusItem);
        ScreenRecorderWindow::setFreeDiskSpaceSource([this] { return freeBytes; });
        GeneralSettings::defaults().setShowTimerAnimated(false);
        GeneralSettings::defaults().setRecordAudioType(0);
        window.reset(ScreenRecorderWindow::window());
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setIsHaveAudioPrivity(true);
        window->setComplention(
            [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
                completions.append({video, audio, error});
            });
        window->start();
        // No sound: the recordings here are pictures only.
        window->setRecordType(0);
        window->setAudioDevice(std::nullopt);
    }

    void TearDown() override
    {
        window.reset();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ScreenRecordDiskAlertWindow*>(widget) ||
                qobject_cast<FileNotFoundWindow*>(widget))
                widget->deleteLater();
        }
        vdtest::spin(50);
        ScreenRecorderWindow::setFreeDiskSpaceSource(nullptr);
        RecorderSurroundings::setStatusItem(nullptr);
        // The settings outlive the test: the next window picks afresh.
        GeneralSettings::defaults().setRememberLastRecordPosition(false);
        for (const RecorderCompletion& done : completions) {
            if (done.video.isLocalFile())
                QFile::remove(done.video.toLocalFile());
        }
    }

    // A pick in the window's points, y up.
    void pick(const QRectF& area) { window->selectView()->selectCropRect(area); }

    bool waitForCompletion(int timeoutMs = 15000)
    {
        return vdtest::waitUntil([this] { return !completions.isEmpty(); }, timeoutMs);
    }

    WindowTestStatusItem statusItem;
    qint64 freeBytes = -1; // unmeasured
    std::unique_ptr<ScreenRecorderWindow> window;
    QList<RecorderCompletion> completions;
};

// With "remember the last area" on, the next window starts with the area
// picked on the display it was recorded from; a display that has gone since
// gives way to the main one.
TEST_F(ScreenRecorderWindowTest, ARememberedAreaComesBackPickedOnItsDisplay)
{
    GeneralSettings& settings = GeneralSettings::defaults();
    settings.setRememberLastRecordPosition(true);
    const QRectF area(100, 120, 400, 300);
    settings.setLastRecordFrame(area);
    const platform::DisplayID main = platform::Displays::mainDisplayID();
    ASSERT_NE(main, 0u);
    for (const platform::DisplayID remembered : {main, platform::DisplayID(4000000000u)}) {
        SCOPED_TRACE(remembered);
        settings.setLastRecordScreenID(remembered);
        std::unique_ptr<ScreenRecorderWindow> next(ScreenRecorderWindow::window());
        next->setAttribute(Qt::WA_ShowWithoutActivating);
        next->start();
        EXPECT_TRUE(next->selectView()->didFinishPicker());
        EXPECT_EQ(next->selectView()->selectRect(), area);
        EXPECT_EQ(next->selectView()->displayID(), main);
    }
}

TEST_F(ScreenRecorderWindowTest, TooLittleDiskSpaceEndsTheWindowsUseWithTheCannotStartAlert)
{
    freeBytes = 699'000'000;
    pick(QRectF(100, 100, 400, 300));
    window->recordAction();

    EXPECT_FALSE(window->isRecording());
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(completions[0].video.isEmpty());
    EXPECT_TRUE(completions[0].audio.isEmpty());
    EXPECT_FALSE(completions[0].error.has_value());
    const QList<ScreenRecordDiskAlertWindow*> alerts = vdtest::shownTopLevels<ScreenRecordDiskAlertWindow>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->alertType(), 3);
}

TEST_F(ScreenRecorderWindowTest, LessThanAnHourOfSpaceAsksFirstAndContinueRecords)
{
    GeneralSettings::defaults().setRecordQuality(2);
    freeBytes = 5'000'000'000;
    pick(QRectF(100, 100, 320, 240));
    window->recordAction();

    ScreenRecordDiskAlertWindow* alert = window->diskAlertWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertType(), 1);
    EXPECT_TRUE(alert->subTextLabel()->text().contains("5.0GB"))
        << alert->subTextLabel()->text().toStdString();
    EXPECT_TRUE(alert->subTextLabel()->text().contains("about 21 mins"));
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(completions.isEmpty());

    alert->sureBtnClick();
    EXPECT_TRUE(window->isRecording());
    window->exit();
    ASSERT_TRUE(waitForCompletion());
}

TEST_F(ScreenRecorderWindowTest, EndingAWindowThatNeverRecordedAnswersAtOnce)
{
    int blockCalls = 0;
    window->finishWithComplention(
        [&](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>&) {
            ++blockCalls;
            EXPECT_TRUE(video.isEmpty());
            EXPECT_TRUE(audio.isEmpty());
        });
    EXPECT_EQ(blockCalls, 1);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(completions[0].video.isEmpty());
    EXPECT_FALSE(statusItem.enabled);

    // Cancel without a schedule is the same end.
    window->cancelAction();
    EXPECT_EQ(completions.size(), 2);
}

TEST_F(ScreenRecorderWindowTest, DisplayRecordingYieldsAMovieAndServesOnlyOnce)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    pick(QRectF(200, 200, 320, 240));
    window->recordAction(); // free space unmeasured: no alert, recording starts
    EXPECT_EQ(window->diskAlertWindow(), nullptr);
    ASSERT_TRUE(window->isRecording());
    EXPECT_FALSE(window->selectView()->pickerEnabled());
    EXPECT_FALSE(window->settingWindow()->isVisible());
    EXPECT_TRUE(window->recordControlWindow()->isVisible());
    EXPECT_TRUE(statusItem.screenRecording);

    ASSERT_TRUE(vdtest::waitUntil([&] { return window->rcTimeLbl()->text() == "00:00:02"; }, 10000));
    EXPECT_EQ(window->timeLbl()->text(), window->rcTimeLbl()->text());
    EXPECT_EQ(statusItem.lastType, 1);
    EXPECT_TRUE(window->enableControl());

    window->recordAction();
    EXPECT_TRUE(window->isProcessing());
    EXPECT_FALSE(window->enableControl());
    ASSERT_TRUE(waitForCompletion());
    ASSERT_EQ(completions.size(), 1);
    const QString movie = completions[0].video.toLocalFile();
    EXPECT_TRUE(QFileInfo(movie).size() > 0) << movie.toStdString();
    EXPECT_TRUE(completions[0].audio.isEmpty());
    EXPECT_FALSE(completions[0].error.has_value());
    const vdtest::DecodedStream decoded = vdtest::decodeStream(movie, vdtest::StreamKind::Picture);
    EXPECT_GT(decoded.seconds, 1.5);
    EXPECT_TRUE(window->recordBtn()->isEnabled());

    // One window serves one recording: Record and stop do nothing more.
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    window->exit();
    vdtest::spin(200);
    EXPECT_EQ(completions.size(), 1);
}

TEST_F(ScreenRecorderWindowTest, LengthLimitStopsWhenItIsReached)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    pick(QRectF(0, 0, 320, 240));
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    window->setRecordDuration(2);
    ASSERT_TRUE(waitForCompletion(15000));
    const vdtest::DecodedStream decoded =
        vdtest::decodeStream(completions[0].video.toLocalFile(), vdtest::StreamKind::Picture);
    // Stopped at 2 s recorded, not one second later; the engine ends a
    // display recording's file 1 s after the stop.
    EXPECT_GT(decoded.seconds, 2.5);
    EXPECT_LT(decoded.seconds, 3.5);
    EXPECT_EQ(window->recordDuration(), -1);
}

TEST_F(ScreenRecorderWindowTest, QuittingWaitsForTheRecordingsFiles)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    pick(QRectF(0, 0, 320, 240));
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isRecording(); }, 10000));
    vdtest::spin(1000);

    window->applicationWillTerminate();
    // Handed over before the call returned, complete with its index.
    ASSERT_EQ(completions.size(), 1);
    const QString movie = completions[0].video.toLocalFile();
    EXPECT_TRUE(vdtest::topLevelBoxes(movie).contains("moov"))
        << vdtest::topLevelBoxes(movie).join(',').toStdString();
    EXPECT_FALSE(vdtest::topLevelBoxes(movie).contains("partial"));
}

TEST_F(ScreenRecorderWindowTest, StoppingBeforeWritingEndsWithNothingRecorded)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    pick(QRectF(0, 0, 320, 240));
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    // Display capture waits 1.5 s before it writes.
    window->recordAction();
    ASSERT_TRUE(waitForCompletion());
    EXPECT_TRUE(completions[0].video.isEmpty());
    vdtest::spin(2000);
    EXPECT_EQ(completions.size(), 1);
    EXPECT_FALSE(window->isRecording());
}

TEST_F(ScreenRecorderWindowTest, SessionThatDidNotStartSaysSoAndGivesTheWindowBack)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    pick(QRectF(100, 100, 320, 240));
    // The screen grabber opens a display that is not there. The program's own
    // X connection is made once, so it is made before, on the real display.
    ASSERT_NE(platform::Displays::mainDisplayID(), 0u);
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":9999");
    window->recordAction();
    qputenv("DISPLAY", display);

    EXPECT_FALSE(window->isRecording());
    const QList<FileNotFoundWindow*> alerts = vdtest::shownTopLevels<FileNotFoundWindow>();
    EXPECT_EQ(alerts.size(), 1);
    // No countdown, reveal or clock, and the window is adjustable again.
    EXPECT_EQ(window->timerView(), nullptr);
    EXPECT_FALSE(window->recordControlWindow()->isVisible());
    EXPECT_FALSE(statusItem.screenRecording);
    EXPECT_FALSE(statusItem.timerView);
    EXPECT_TRUE(window->recordBtn()->isEnabled());
    EXPECT_TRUE(window->selectView()->pickerEnabled());
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window->settingWindow()->isVisible());
    EXPECT_TRUE(completions.isEmpty());

    // Record works again.
    window->recordAction();
    EXPECT_TRUE(window->isRecording());
    window->exit();
    ASSERT_TRUE(waitForCompletion());
}

TEST_F(ScreenRecorderWindowTest, ReappearingWindowResumesOnlyThePauseItMade)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    // Paused without asking when the recorded window disappears.
    platform::UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("kUseCheckContinueKey"));
    vdtest::HostWindow recorded(QPoint(100, 100), QSize(320, 240));
    ASSERT_TRUE(vdtest::showPassive(&recorded));
    // The recorder follows the window through the window list, which has it
    // a moment after it shows.
    ASSERT_TRUE(vdtest::waitUntil([&] {
        const auto listed = platform::WindowList::window(platform::WindowNumber(recorded.winId()));
        return listed && listed->isOnScreen;
    }));

    pick(QRectF(100, 100, 320, 240));
    window->selectView()->setSelectWindow(quint32(recorded.winId()));
    window->recordTypePop()->setIndexOfSelected(0);
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isRecording(); }, 5000));

    // The disappearance pauses and the return resumes.
    recorded.hide();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isPausing(); }, 5000));
    EXPECT_TRUE(statusItem.screenPausing);
    recorded.show();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !window->isPausing(); }, 5000));
    EXPECT_FALSE(window->recorder()->isPaused());

    // The user resumes while the window is away and then pauses again: that
    // pause is the user's own and outlasts the window's return.
    recorded.hide();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isPausing(); }, 5000));
    window->pauseAction();
    ASSERT_FALSE(window->isPausing());
    window->pauseAction();
    ASSERT_TRUE(window->isPausing());
    recorded.show();
    vdtest::spin(1500);
    EXPECT_TRUE(window->isPausing());
    EXPECT_TRUE(window->recorder()->isPaused());

    window->exit();
    ASSERT_TRUE(waitForCompletion());
    EXPECT_FALSE(completions[0].video.isEmpty());
}

TEST_F(ScreenRecorderWindowTest, SourcesFollowTheSoundServersInputs)
{
    platform::audio::SoundServer& server = platform::audio::SoundServer::shared();
    ASSERT_TRUE(server.isConnected());
    const QString name = QStringLiteral("vd_window_test_input");
    auto listed = [&] {
        const QList<AudioCaptureDevice> devices = window->audioDevices();
        return std::any_of(devices.begin(), devices.end(),
                           [&](const AudioCaptureDevice& device) { return device.sourceName == name; });
    };
    ASSERT_FALSE(listed());
    const uint32_t module = server.loadModule(QStringLiteral("module-sine-source"),
                                              QStringLiteral("source_name=%1 frequency=220").arg(name));
    ASSERT_NE(module, platform::audio::kInvalidIndex);
    EXPECT_TRUE(vdtest::waitUntil(listed, 5000));
    server.unloadModule(module);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !listed(); }, 5000));
}

TEST_F(ScreenRecorderWindowTest, PanelMenusFollowTheArea)
{
    const QSizeF display = QSizeF(window->size());
    window->updateSizeSelectPopForCropRect(QRectF(QPointF(0, 0), display));
    QStringList titles;
    for (const PopMenuEntryPtr& entry : window->sizeSelectPop()->items())
        titles << entry->i_title().value_or(QString());
    EXPECT_TRUE(titles.contains("Full Dedudo"));
    EXPECT_EQ(titles.contains(QString::fromUtf8("1920×1080")),
              display.width() > 1920 && display.height() > 1080);
    EXPECT_TRUE(titles.contains(QString::fromUtf8("960×720")));
    // Set up on "Custom", the menu stays there through later changes of the area.
    EXPECT_EQ(window->sizeSelectPop()->indexOfSelectedForGroup(0), 0u);

    window->recordTypePop()->setIndexOfSelected(1);
    window->updateFPSMenuForCropRect(QRectF(0, 0, 400, 300), true);
    EXPECT_EQ(window->fpsSelectPop()->items().size(), 9);
    EXPECT_EQ(window->selectFPS(), "30fps");
    window->recordTypePop()->setIndexOfSelected(0);
    window->updateFPSMenuForCropRect(QRectF(0, 0, 400, 300), false);
    EXPECT_EQ(window->fpsSelectPop()->items(), (QStringList{"15fps", "23.976fps", "24fps", "25fps"}));
    EXPECT_EQ(window->selectFPS(), "25fps"); // "30fps" is gone: the default
}

TEST_F(ScreenRecorderWindowTest, PanelSitsBesideTheAreaAndShowsItsControls)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    QWidget* panel = window->settingWindow();
    panel->show();
    // Touching the bottom, with room on the left: left of the area, 5 above its bottom.
    const QRectF area(700, 0, 600, 400);
    window->selectView()->selectCropRect(area);
    window->updateSettingViewWithCropRect(area);
    const QPoint expected =
        window->geometry().topLeft() + QPoint(700 - int(RecorderPanelRules::kPanelRoom), window->height() - 5 - panel->height());
    EXPECT_EQ(panel->geometry().topLeft(), expected);
    EXPECT_EQ(panel->width(), int(RecorderPanelRules::kPanelWidth));

    // Quality entries and the size fields follow the area's pixels.
    EXPECT_EQ(window->exportSelectPop()->items(), (QStringList{"1080P", "720P"}));
    EXPECT_TRUE(window->exportSelectPop()->isHidden()); // 400 pixels: too small to choose
    EXPECT_TRUE(window->fpsSelectPop()->isEnabled());   // its rates are there after one lay-out
    EXPECT_EQ(
        window->exportSelectPop()->items().value(qsizetype(window->exportSelectPop()->indexOfSelected())),
        "720P");

    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QImage shot = panel->grab().toImage();
    // The dark panel background, and the accent Record button.
    const QColor corner = shot.pixelColor(20, shot.height() - 6);
    EXPECT_LT(corner.lightness(), 60);
    const QRect record =
        window->recordBtn()->geometry().translated(window->recordBtn()->parentWidget()->pos());
    const QColor button = shot.pixelColor(record.left() + 6, record.center().y());
    EXPECT_GT(button.blue(), 200);
    EXPECT_LT(button.red(), 100);
    panel->hide();
}

TEST_F(ScreenRecorderWindowTest, TouchBarsShowTheTimeAndRecordButton)
{
    for (platform::TouchBar* bar : {window->touchBar(), window->controlWindowTouchBar()}) {
        ASSERT_NE(bar, nullptr);
        const QList<platform::TouchBarItem*> items = bar->items();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->identifier(), "com.vidlark.screenrecord.recording");
        EXPECT_TRUE(items.first()->view()->isAncestorOf(window->findChild<QPushButton*>("tb_recordBtn")));
        EXPECT_EQ(bar->itemForIdentifier(QStringLiteral("other")), nullptr);
    }
    EXPECT_EQ(layerOf(window->findChild<QPushButton*>("tb_recordBtn")),
              (Layer{QColor(74, 75, 77), 4, 0, {}}));
}

} // namespace

} // namespace app
