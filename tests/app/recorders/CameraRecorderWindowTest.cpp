// The camera recorder window with a real test camera and microphone: its
// states as drawn, the setting menu's choices, mirroring, the volume
// controls, the hiding bars, the touch bar, the disk check, the error
// overlay and the results of finishing.

#include "CameraRecorderFixture.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/CaptureDevices.h"
#include "app/capture/CapturePreviewView.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/RecorderBarHover.h"
#include "app/recorders/ScreenRecordDiskAlertWindow.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/ui/BasePopMenuCell.h"
#include "app/ui/PopMenuNew.h"
#include "app/ui/ProgressView.h"
#include "app/ui/TitleBar.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/V4l2DeviceList.h"

#include "support/Images.h"
#include "support/RecordedV4l2Devices.h"

#include <QDir>
#include <QLabel>
#include <QScopeGuard>

namespace app {

namespace {

using platform::media::CaptureDevice;
using platform::media::CaptureDeviceRegistry;

class CameraRecorderWindowTest : public CameraRecorderFixture
{
protected:
    // The colour in the middle of the left or right quarter of the preview.
    QColor previewColour(bool left) const
    {
        const QImage shot = window->preview()->grab().toImage();
        const int x = left ? shot.width() / 8 : shot.width() * 7 / 8;
        return shot.pixelColor(x, shot.height() / 2);
    }

    // Chooses the item of a setting-menu group with a click through the X
    // server; the menu opens first when it is closed, and stays open.
    void choose(qint64 group, const QString& title)
    {
        ASSERT_NO_FATAL_FAILURE(clickItem(group, title));
        const qsizetype cell = itemTitles(group).indexOf(title);
        ASSERT_TRUE(vdtest::waitUntil(
            [&] { return window->settingMenu()->indexOfSelectedForGroup(quint64(group)) == quint64(cell); }));
        vdtest::spin(50);
    }

    // Clicks the item of a setting-menu group, opening the menu first.
    void clickItem(qint64 group, const QString& title)
    {
        QWidget* row = shownRow(group, title);
        ASSERT_TRUE(row);
        vdtest::click(row);
    }

    // The row of the item of a setting-menu group, the menu opened first.
    QWidget* shownRow(qint64 group, const QString& title)
    {
        PopMenuNew* menu = window->settingMenu();
        if (!menu->isVisible())
            window->settingAction();
        EXPECT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }));
        const qsizetype cell = itemTitles(group).indexOf(title);
        EXPECT_GE(cell, 0) << title.toStdString();
        // Rows: each group's header, then its items.
        int row = 0;
        for (qint64 g = 0; g < group; ++g)
            row += 1 + int(itemTitles(g).size());
        QWidget* rowView = cell < 0 ? nullptr : menu->rowView(row + 1 + int(cell));
        EXPECT_TRUE(rowView);
        return rowView;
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
};

} // namespace

// Waiting, ready, recording and paused, as drawn: the record button rests
// until the session answers; then the preview shows the camera, fitted to
// the window with no bars cut off, and the record image follows the state.
TEST_F(CameraRecorderWindowTest, StatesAsDrawn)
{
    ASSERT_TRUE(openWindow(false));
    EXPECT_FALSE(window->audioRecordBtn()->isEnabled()) << "waiting for the session";
    EXPECT_FALSE(window->tbRecordBtn()->isEnabled());
    const QImage waiting = window->grab().toImage();
    EXPECT_FALSE(waiting.isNull());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000));
    ASSERT_TRUE(waitForPicture());
    EXPECT_FALSE(window->alertView()->isVisible());
    EXPECT_EQ(window->height(), qRound(window->width() * 1080.0 / 1920.0));
    ASSERT_TRUE(vdtest::waitUntil([&] { return vdtest::closeColour(previewColour(true), kLeft, 40); }));
    EXPECT_TRUE(vdtest::closeColour(previewColour(false), kRight, 40));
    EXPECT_TRUE(window->titleBar()->titleLbl()->text().contains(QLatin1String("Test Camera")));

    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    EXPECT_TRUE(window->audioRecordPauseBtn()->isVisibleTo(window->settingCV()));
    EXPECT_GT(window->audioRecordBtn()->x(), window->audioRecordPauseBtn()->x());
    EXPECT_FALSE(window->transformBtn()->isVisibleTo(window));
    window->recordAction(); // within the first second: the buttons rest
    EXPECT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordPauseBtn()->isEnabled(); }, 3000));
    // A recording that holds no picture ends in an error: a busy machine's
    // camera may deliver its first one late.
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() > 0; }, 15000));
    const QImage recording = window->settingCV()->grab().toImage();
    window->pauseAction();
    EXPECT_TRUE(window->isPausing());
    const QImage paused = window->settingCV()->grab().toImage();
    EXPECT_GT(vdtest::meanChannelDifference(recording, paused), 0.0)
        << "the resume image replaces the pause image";
    window->finishWithComplention(nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
    EXPECT_FALSE(window->isRecording());
    EXPECT_FALSE(window->audioRecordPauseBtn()->isVisibleTo(window->settingCV()));
    EXPECT_EQ(window->audioRecordBtn()->geometry(), window->audioRecordPauseBtn()->geometry());
}

// A camera that cannot be opened: the permission panel over the window,
// the record buttons disabled, and the window no smaller than 452 x 552.
TEST_F(CameraRecorderWindowTest, ACameraThatCannotOpenShowsThePermissionPanel)
{
    CaptureDevice::Description broken;
    broken.uniqueID = QStringLiteral("camera-window-broken");
    broken.localizedName = QStringLiteral("Broken Camera");
    broken.mediaTypes = {platform::media::MediaType::Video};
    broken.transportType = platform::media::TransportType::USB;
    broken.formats = {{QSize(1280, 720), 30, 30, 0, 0, {}}};
    broken.source = {QStringLiteral("v4l2"), QStringLiteral("/dev/video-that-is-not-there"), {}};
    const auto device = std::make_shared<CaptureDevice>(broken);
    CaptureDeviceRegistry::addDevice(device);

    window = CameraRecorderWindow::window();
    window->setVideoDevice(device);
    window->resize(300, 200);
    window->start();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->alertView()->isVisible(); }, 15000));
    EXPECT_FALSE(window->audioRecordBtn()->isEnabled());
    EXPECT_FALSE(window->tbRecordBtn()->isEnabled());
    EXPECT_GE(window->width(), 452);
    EXPECT_GE(window->height(), 552);
    EXPECT_EQ(window->windowWillResize({100, 100}), QSize(452, 552));
    EXPECT_EQ(window->settingBtn()->text(), QStringLiteral("Open Settings"));
    const QImage shot = window->grab().toImage();
    // The panel's dark grey, not the black preview, fills the window.
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(10, shot.height() / 2), QColor(0x33, 0x33, 0x33), 8));
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    CaptureDeviceRegistry::removeDevice(broken.uniqueID);
}

// Cameras as their drivers describe them (replayed answers): the menu
// offers the capturing nodes by their card names, and the window takes the
// shape of the format the camera opens at the chosen quality, and keeps it
// when resized.
TEST_F(CameraRecorderWindowTest, CamerasAsTheirDriversDescribeThemFitTheWindow)
{
    vdtest::ReplayedV4l2Io io;
    QStringList names;
    struct Added
    {
        QStringList ids;
        ~Added()
        {
            for (const QString& id : ids)
                CaptureDeviceRegistry::removeDevice(id);
        }
    } added;
    for (CaptureDevice::Description description : platform::media::V4l2DeviceList::descriptions(io)) {
        // No camera on this machine: FFmpeg's source stands in for each
        // node's pictures, so that its session opens.
        const QSize largest = description.formats.constLast().dimensions;
        description.source = {QStringLiteral("lavfi"),
                              QStringLiteral("color=c=gray:size=%1x%2:rate=30,format=bgra,realtime")
                                  .arg(largest.width())
                                  .arg(largest.height()),
                              {}};
        names.append(description.localizedName);
        added.ids.append(description.uniqueID);
        CaptureDeviceRegistry::addDevice(std::make_shared<CaptureDevice>(description));
    }
    ASSERT_TRUE(openWindow());
    const QStringList offered = itemTitles(0);
    ASSERT_TRUE(offered.contains(names.first()));
    EXPECT_EQ(offered.mid(offered.indexOf(names.first())),
              (QStringList{"Integrated Camera: Integrated C", "HD USB Camera", "HD USB Camera (2)",
                           "Dummy video device (0x0000)"}));

    const struct
    {
        QString quality;
        QString camera;
        QSize opened;
        QString encoding;
    } steps[] = {
        {"1080P", "HD USB Camera", {1280, 960}, "mjpeg"},
        {"1080P", "Integrated Camera: Integrated C", {1920, 1080}, "mjpeg"},
        {"720P", "HD USB Camera (2)", {640, 480}, "yuyv422"},
        {"720P", "Integrated Camera: Integrated C", {1280, 720}, "mjpeg"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE((step.quality + QLatin1Char(' ') + step.camera).toStdString());
        choose(2, step.quality);
        choose(0, step.camera);
        ASSERT_TRUE(window->videoDevice());
        EXPECT_EQ(window->videoDevice()->localizedName(), step.camera);
        EXPECT_EQ(CaptureDevices::videoSize(window->videoDevice()), step.opened);
        EXPECT_EQ(window->videoDevice()->activeFormat().pixelFormat, step.encoding);
        EXPECT_NEAR(window->height(), window->width() * double(step.opened.height()) / step.opened.width(),
                    1);
        EXPECT_EQ(window->windowWillResize({1000, 500}),
                  QSize(1000, qRound(1000.0 * step.opened.height() / step.opened.width())));
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000));
    }
}

// The setting menu: its groups, and each choice reaching the recorder;
// choosing the checked camera again restarts nothing.
TEST_F(CameraRecorderWindowTest, MenuChoicesReachTheRecorder)
{
    ASSERT_TRUE(openWindow());
    PopMenuNew* menu = window->settingMenu();
    ASSERT_EQ(menu->items().size(), 4);
    EXPECT_EQ(menu->items().at(0)->g_title(), QStringLiteral("Video Sources"));
    EXPECT_EQ(menu->items().at(2)->g_title(), QStringLiteral("Quality"));
    EXPECT_EQ(menu->indexOfSelectedForGroup(3), 5u) << "30fps";

    window->settingAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }));
    EXPECT_FALSE(menu->grab().toImage().isNull());
    // The bars stay while the menu is open, wherever the pointer is.
    window->barHover()->pointerAt(QPointF(-500, -500));
    EXPECT_TRUE(window->settingCV()->isVisible());

    const struct
    {
        QString title;
        quint64 rate;
    } rates[] = {{"29.97fps", 29}, {"23.976fps", 23}, {"15fps", 15}, {"30fps", 30}};
    for (const auto& rate : rates) {
        choose(3, rate.title);
        EXPECT_EQ(window->selectFPS(), rate.title);
        EXPECT_EQ(window->recorder()->fps(), rate.rate) << rate.title.toStdString();
    }
    choose(2, QStringLiteral("720P"));
    EXPECT_EQ(window->exportQuality(), 2);
    EXPECT_EQ(window->recorder()->quality(), 2);
    EXPECT_EQ(window->settingMenu()->indexOfSelectedForGroup(2), 1u);

    choose(0, QStringLiteral("Test Camera"));
    EXPECT_TRUE(window->audioRecordBtn()->isEnabled()) << "the same camera restarts nothing";
    window->settingAction();
    EXPECT_FALSE(menu->isVisible());
}

// While the virtual device is missing the sound menu offers the computer's
// sound: a choice makes the device without a word and records the
// computer's sound with the microphone; a server that refuses the device
// brings the alert, which names the module, and the microphone stays.
TEST_F(CameraRecorderWindowTest, ChoosingTheComputersSoundMakesItsDevice)
{
    SystemAlertWindow::setCanPopWindow(true);
    const auto restore = qScopeGuard([] {
        VirtualAudioCheck::setDeviceMaker(nullptr);
        SystemAlertWindow::setCanPopWindow(false);
    });
    const QString entry = QStringLiteral("System Sound & Microphone(No virtual device)");
    struct Case
    {
        const char* server;
        VirtualAudioCheck::DeviceMaker maker;
    };
    const Case cases[] = {{"working", nullptr}, {"refusing", +[] {
                                                     return false;
                                                 }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        VirtualAudioCheck::setDeviceMaker(c.maker);
        ASSERT_TRUE(openWindow());
        const QString microphone = window->audioDevice()->localizedName();
        ASSERT_EQ(itemTitles(1).last(), entry) << itemTitles(1).join(',').toStdString();
        // The entry shows whole.
        auto* row = qobject_cast<BasePopMenuCell*>(shownRow(1, entry));
        ASSERT_TRUE(row);
        EXPECT_LE(row->titleLbl()->sizeHint().width(), row->titleLbl()->width());
        EXPECT_LE(row->titleLbl()->geometry().right(), row->width());
        ASSERT_NO_FATAL_FAILURE(clickItem(1, entry));
        if (c.maker) {
            ASSERT_TRUE(
                vdtest::waitUntil([] { return vdtest::shownTopLevel<SystemAlertWindow>() != nullptr; }));
            QPointer<SystemAlertWindow> alert = vdtest::shownTopLevel<SystemAlertWindow>();
            EXPECT_TRUE(alert->alertString().contains(QStringLiteral("module-null-sink")))
                << alert->alertString().toStdString();
            EXPECT_EQ(window->audioDevice()->localizedName(), microphone);
            EXPECT_EQ(itemTitles(1).last(), entry) << "still offered";
            alert->hidden();
            EXPECT_TRUE(vdtest::waitDeleted(alert));
        } else {
            ASSERT_TRUE(vdtest::waitUntil(
                [&] { return window->audioDevice()->uniqueID() == AudioRoutingDevices::kAggregateUID; }));
            EXPECT_EQ(vdtest::shownTopLevel<SystemAlertWindow>(), nullptr);
            const QStringList titles = itemTitles(1);
            EXPECT_EQ(titles.value(qsizetype(window->settingMenu()->indexOfSelectedForGroup(1))),
                      window->audioDevice()->localizedName());
            EXPECT_FALSE(titles.contains(entry)) << titles.join(',').toStdString();
            EXPECT_TRUE(server().device(false, AudioRoutingDevices::kVirtualDeviceUID).has_value());
        }
        delete window.data();
        restoreServer();
        ASSERT_TRUE(vdtest::waitUntil([] { return !AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }
}

// Mirroring flips the preview and is told to the recorder; twice leaves it
// as it was.
TEST_F(CameraRecorderWindowTest, MirroringFlipsThePreview)
{
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(waitForPicture());
    EXPECT_TRUE(window->transformBtn()->isEnabled());
    window->transformBtnClick();
    EXPECT_TRUE(window->transformState());
    EXPECT_TRUE(window->recorder()->isVideoMirrored());
    ASSERT_TRUE(vdtest::waitUntil([&] { return vdtest::closeColour(previewColour(true), kRight, 40); }));
    window->transformBtnClick();
    EXPECT_FALSE(window->recorder()->isVideoMirrored());
    EXPECT_TRUE(vdtest::waitUntil([&] { return vdtest::closeColour(previewColour(true), kLeft, 40); }));
}

// The slider mutes below 0.001 and unmutes above; the mute button brings
// back the level the slider had when it last muted.
TEST_F(CameraRecorderWindowTest, VolumeSliderAndMuteButton)
{
    ASSERT_TRUE(openWindow());
    ProgressView* slider = window->volumePV();
    ASSERT_TRUE(slider->isEnabled());
    ASSERT_TRUE(vdtest::showPassive(window));
    const auto clickAt = [&](double fraction) {
        vdtest::click(slider, QPoint(int(fraction * (slider->width() - 1)), slider->height() / 2));
    };
    clickAt(0.6);
    EXPECT_TRUE(window->audioEnable());
    const float level = slider->currentValue();
    EXPECT_NEAR(level, 0.6, 0.05);
    clickAt(0.0);
    EXPECT_FALSE(window->audioEnable()) << "below 0.001 mutes";
    const QImage muted = window->volumeBtn()->grab().toImage();
    clickAt(0.3);
    EXPECT_TRUE(window->audioEnable());
    EXPECT_GT(vdtest::meanRgbaDifference(muted, window->volumeBtn()->grab().toImage()), 0.0);

    const float beforeMute = slider->currentValue();
    window->audioVolumeAction();
    EXPECT_FALSE(window->audioEnable());
    EXPECT_EQ(slider->currentValue(), 0.0f);
    window->audioVolumeAction();
    EXPECT_TRUE(window->audioEnable());
    EXPECT_EQ(slider->currentValue(), beforeMute) << "the level it had when the button muted";
}

// The bars hide when the pointer leaves and come back when it returns; the
// mirror button stays hidden while recording.
TEST_F(CameraRecorderWindowTest, BarsFollowThePointer)
{
    ASSERT_TRUE(openWindow());
    RecorderBarHover* hover = window->barHover();
    const QRect frame = window->frameGeometry();
    hover->pointerAt(QPointF(frame.right() + 50, frame.center().y()));
    EXPECT_FALSE(window->settingCV()->isVisible());
    EXPECT_FALSE(window->titleBar()->isVisible());
    EXPECT_FALSE(window->transformBtn()->isVisible());
    hover->pointerAt(QPointF(frame.center()));
    EXPECT_TRUE(window->settingCV()->isVisible());
    EXPECT_TRUE(window->titleBar()->isVisible());
    EXPECT_TRUE(window->transformBtn()->isVisible());
    hover->pointerLeft(true);
    EXPECT_FALSE(window->settingCV()->isVisible());
    EXPECT_TRUE(RecorderBarHover::barsShown(false, false, true)) << "full screen holds the bars";
    EXPECT_FALSE(RecorderBarHover::barsShown(false, false, false));

    window->recordAction();
    hover->pointerAt(QPointF(frame.center()));
    EXPECT_TRUE(window->settingCV()->isVisible());
    EXPECT_FALSE(window->transformBtn()->isVisible());
    window->finishWithComplention(nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
}

// The full-screen key fills the screen with the camera's picture; there the
// bars stay when the pointer leaves for another of this program's windows,
// though not for another program. The key brings the window back to its
// frame.
TEST_F(CameraRecorderWindowTest, TheFullScreenKeyFillsTheScreenWhereTheBarsStay)
{
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QRect framed = window->geometry();
    const QRect screen = window->screen()->geometry();
    QTest::keyClick(window, Qt::Key_F11);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isFullScreen() && window->geometry() == screen; }));
    RecorderBarHover* hover = window->barHover();
    hover->pointerLeft(false);
    EXPECT_TRUE(window->settingCV()->isVisible());
    EXPECT_TRUE(window->titleBar()->isVisible());
    hover->pointerLeft(true);
    EXPECT_FALSE(window->settingCV()->isVisible());
    hover->pointerAt(QPointF(screen.center()));
    EXPECT_TRUE(window->settingCV()->isVisible());

    QTest::keyClick(window, Qt::Key_F11);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window->isFullScreen() && window->geometry() == framed; }))
        << window->geometry().width() << " x " << window->geometry().height();
}

// The touch bar's one item, its width by state, and the time in the
// window, the touch bar and the status item's camera entry.
TEST_F(CameraRecorderWindowTest, TouchBarAndElapsedTime)
{
    ASSERT_TRUE(openWindow());
    platform::TouchBar* bar = window->touchBar();
    EXPECT_EQ(bar->defaultItemIdentifiers(), QStringList{CameraRecorderWindow::kTouchBarItemIdentifier});
    EXPECT_EQ(window->makeItemForIdentifier(*bar, QStringLiteral("other")), nullptr);
    platform::TouchBarItem* item = bar->itemForIdentifier(CameraRecorderWindow::kTouchBarItemIdentifier);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->view(), window->recordTouchBar());
    EXPECT_EQ(window->touchBarWidth(), 152);
    EXPECT_FALSE(window->tbRecordPauseBtn()->isVisibleTo(window->recordTouchBar()));

    window->recordAction();
    EXPECT_EQ(window->touchBarWidth(), 214);
    EXPECT_TRUE(window->tbRecordPauseBtn()->isVisibleTo(window->recordTouchBar()));
    // The second second shows in the window, its strip and the status
    // item together; each holds it for a whole second.
    const auto showsTwoSeconds = [&] {
        return window->audioRecordTimeLbl()->text() == QStringLiteral("00:00:02") &&
               window->timeLbl()->text() == QStringLiteral("00:00:02") && !statusItem.times.isEmpty() &&
               statusItem.times.last() == std::pair<quint64, int>{2, 2};
    };
    EXPECT_TRUE(vdtest::waitUntil(showsTwoSeconds, 15000))
        << window->audioRecordTimeLbl()->text().toStdString() << " "
        << window->timeLbl()->text().toStdString();
    window->finishWithComplention(nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
    EXPECT_EQ(window->touchBarWidth(), 152);
}

// Free space under 700 MB asks first; "OKey" starts the recording without
// a second check, and the next recording is checked again. Unknown space
// (-1) records at once.
TEST_F(CameraRecorderWindowTest, LowDiskAlertLetsTheRecordingStartOnce)
{
    const auto recordAndStop = [&] {
        const qsizetype before = completions.size();
        window->finishWithComplention(nullptr);
        return vdtest::waitUntil([&] { return completions.size() > before && !window->isRecording(); },
                                 15000);
    };
    RecorderDiskCheck::setFreeDiskSpaceSource([] { return qint64(-1); });
    ASSERT_TRUE(openWindow());
    window->recordAction();
    EXPECT_TRUE(window->isRecording()) << "space that cannot be measured holds nothing back";
    EXPECT_EQ(CameraRecorderWindow::diskCheck().alertWindow(), nullptr);
    ASSERT_TRUE(recordAndStop());

    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "the next recording" : "the first recording");
        delete window.data();
        RecorderDiskCheck::setFreeDiskSpaceSource([] { return qint64(699'999'900); });
        ASSERT_TRUE(openWindow());
        window->recordAction();
        EXPECT_FALSE(window->isRecording());
        ScreenRecordDiskAlertWindow* alert = CameraRecorderWindow::diskCheck().alertWindow();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(vdtest::waitUntil([&] { return alert->isVisible(); }));
        EXPECT_EQ(alert->alertType(), 3);
        EXPECT_EQ(alert->subTextLabel()->text(), RecorderDiskCheck::lowDiskText());
        EXPECT_FALSE(alert->grab().toImage().isNull());
        alert->sureBtnClick();
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->isRecording(); }))
            << "OKey starts the recording without asking again";
        ASSERT_TRUE(recordAndStop());
    }
}

// A recording that cannot write its file ends in the error overlay, titled
// for the camera; "Done" hands over nothing and the error.
TEST_F(CameraRecorderWindowTest, AFileThatCannotBeWrittenEndsInTheErrorOverlay)
{
    // Root passes every permission check: a regular file stands where the
    // recordings folder should be.
    const QString blocked = home.filePath(QStringLiteral("not-a-folder"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(openWindow());
    window->recorder()->setDefaultSavePath(blocked + QStringLiteral("/Video"));
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->errorAlertView() != nullptr; }, 15000));
    ErrorAlertView* overlay = window->errorAlertView();
    EXPECT_EQ(overlay->alertTitle(), QStringLiteral("Something wrong with camera recording..."));
    EXPECT_FALSE(window->isRecording());
    EXPECT_FALSE(window->grab().toImage().isNull());
    overlay->saveAction();
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(completions[0].video.isEmpty());
    EXPECT_TRUE(completions[0].error.has_value());
}

// Finishing an idle window: the completion and then the block hear
// (none, none, none); the status item's stop passes no block.
TEST_F(CameraRecorderWindowTest, FinishingWhileIdleHandsOverNothing)
{
    ASSERT_TRUE(openWindow());
    int blockCalls = 0;
    window->finishWithComplention(
        [&](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
            ++blockCalls;
            EXPECT_TRUE(video.isEmpty() && audio.isEmpty() && !error);
        });
    EXPECT_EQ(blockCalls, 1);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(completions[0].video.isEmpty() && completions[0].audio.isEmpty() && !completions[0].error);
    EXPECT_FALSE(window->recorder()->isRunning());
    window->finishWithComplention(nullptr);
    EXPECT_EQ(completions.size(), 2);
}

} // namespace app
