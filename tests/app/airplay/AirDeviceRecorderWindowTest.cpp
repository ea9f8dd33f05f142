// The AirPlay recorder window fed as a sender's session feeds it (pictures
// and PCM packets, connection reports): it fits the picture and follows a
// turn while idle, draws at a bounded rate, records with pause into one
// movie with the sound, and ends as the sender leaves.

#include "app/airplay/AirDeviceRecorderWindow.h"

#include "app/airplay/SteadySeconds.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/PlayerView.h"
#include "app/recorders/RecordedTimesStatusItem.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/TitleBar.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "platform/media/MediaAsset.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtMath>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace app {

namespace {

using platform::media::MediaType;
using platform::media::PixelBuffer;
using platform::media::PixelBufferPtr;

constexpr QSize kPortrait{1170, 2532};
constexpr QSize kLandscape{2532, 1170};
// The stream a sender's Apple Lossless sound makes.
const AirSoundFormat kSound{44100, 2, 16, 352};

struct Completion
{
    QString video;
    QString audio;
    std::optional<platform::Error> error;
};

PixelBufferPtr picture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return PixelBuffer::fromImage(image);
}

// One packet of a 440 Hz tone, continuing from `frame`.
QByteArray tonePacket(qint64 frame)
{
    QByteArray pcm(int(kSound.framesPerPacket * kSound.bytesPerFrame()), '\0');
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (uint32_t i = 0; i < kSound.framesPerPacket; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * double(frame + i) / kSound.sampleRate));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    return pcm;
}

// Screenshots of the states go to VD_SCREENSHOTS when it names a folder.
void keepScreenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VD_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        window->grab().save(folder + QStringLiteral("/airplay-") + name + QStringLiteral(".png"));
}

class AirDeviceRecorderWindowTest : public vdtest::SoundServerTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        vdtest::SoundServerTest::SetUp();
        RecorderSurroundings::setStatusItem(&statusItem);
        window = AirDeviceRecorderWindow::window();
        window->setComplention(
            [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
                completions.append({video.toLocalFile(), audio.toLocalFile(), error});
            });
        window->start();
    }

    void TearDown() override
    {
        sender.stop();
        delete window.data();
        vdtest::spin(150);
        RecorderSurroundings::setStatusItem(nullptr);
        vdtest::SoundServerTest::TearDown();
    }

    // A sender mirroring `size` at 60 fps with its sound, until stop().
    void mirror(QSize size)
    {
        shown = size;
        if (!std::exchange(mirroring, true)) {
            window->audioConnectionChanged(true, kSound);
            QObject::connect(&sender, &QTimer::timeout, [this] {
                if (!window)
                    return;
                // Each picture is a new one, as the decoder's are.
                window->videoBufferArrived(picture(shown, QColor(40, 120, 200)), steadySeconds());
                for (int i = 0; i < 2; ++i, toneFrame += kSound.framesPerPacket)
                    window->audioArrived(tonePacket(toneFrame), steadySeconds());
            });
            sender.start(16);
        }
    }
    bool waitFitted(QSize size)
    {
        return vdtest::waitUntil([&] { return window->videoSize() == size && window->audioRecordBtn()->isEnabled(); },
                                 10000);
    }

    RecordedTimesStatusItem statusItem;
    QPointer<AirDeviceRecorderWindow> window;
    QList<Completion> completions;
    QTimer sender;
    QSize shown;
    bool mirroring = false;
    qint64 toneFrame = 0;
};

} // namespace

// Before the first picture the window waits untitled by a name and takes
// any size; the first picture fits it to the visible area in the picture's
// shape, a turn refits it, a user's resize keeps the shape, and a press of
// record before any picture does nothing.
TEST_F(AirDeviceRecorderWindowTest, FitsThePictureAndFollowsATurnWhileIdle)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[WiFi]"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->alertMessageTF()->isVisible());
    EXPECT_FALSE(window->processAlertContentView()->isVisible());
    keepScreenshot(window, QStringLiteral("before-picture"));
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    // Resized once the window manager has shown it, not before: its own
    // placement would undo the resize.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->resize(500, 400);
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->size() == QSize(500, 400); }, 5000))
        << window->width() << " x " << window->height();

    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    mirror(kPortrait);
    ASSERT_TRUE(waitFitted(kPortrait));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->geometry().top() == visible.top(); }, 5000));
    QRect frame = window->geometry();
    EXPECT_LE(frame.height(), visible.height());
    EXPECT_NEAR(double(frame.width()) / frame.height(), 1170.0 / 2532.0, 0.005);
    EXPECT_NEAR(frame.center().x(), visible.center().x(), 1);
    vdtest::spin(300);
    keepScreenshot(window, QStringLiteral("live-portrait"));

    mirror(kLandscape);
    ASSERT_TRUE(waitFitted(kLandscape));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->width() > window->height(); }, 5000));
    frame = window->geometry();
    EXPECT_LE(frame.width(), visible.width());
    EXPECT_NEAR(double(frame.width()) / frame.height(), 2532.0 / 1170.0, 0.01);
    vdtest::spin(300);
    keepScreenshot(window, QStringLiteral("live-landscape"));

    window->resize(600, 600);
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->size() == QSize(600, 277); }, 5000));
}

// The title bar's button puts the window in full screen: the bars leave the
// picture once the pointer has rested there (the window's own wait, which
// the test waits out), a move brings them back, and a turn meanwhile keeps
// the window filling the screen. The button brings it back, fitted to the
// turned picture.
TEST_F(AirDeviceRecorderWindowTest, InFullScreenTheBarsLeaveThePictureOnceThePointerRests)
{
    mirror(kLandscape);
    ASSERT_TRUE(waitFitted(kLandscape));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->width() > window->height(); }, 5000));
    const QRect screen = window->screen()->geometry();
    const auto barsShown = [&] {
        return window->settingCV()->isVisible() && window->titleBar()->isVisible();
    };
    const auto barsHidden = [&] {
        return window->settingCV()->isHidden() && window->titleBar()->isHidden();
    };

    vdtest::click(window->titleBar()->fullScreenBtn());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isFullScreen() && window->geometry() == screen; }))
        << window->geometry().width() << " x " << window->geometry().height();
    vdtest::move(window->playerView());
    EXPECT_TRUE(barsShown());
    ASSERT_TRUE(vdtest::waitUntil(barsHidden, 10000)) << "the bars stay while the pointer rests";
    keepScreenshot(window, QStringLiteral("full-screen-rested"));
    vdtest::move(window->playerView(), QPoint(20, 20));
    EXPECT_TRUE(barsShown()) << "a move brings the bars back";
    EXPECT_TRUE(vdtest::waitUntil(barsHidden, 10000)) << "and they leave again once it rests";

    mirror(kPortrait);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->videoSize() == kPortrait; }));
    EXPECT_TRUE(window->isFullScreen()) << "the turned picture fits itself into the full screen";

    vdtest::move(window->playerView());
    ASSERT_TRUE(barsShown());
    vdtest::click(window->titleBar()->fullScreenBtn());
    ASSERT_TRUE(vdtest::waitUntil([&] {
        return !window->isFullScreen() && window->height() > window->width();
    })) << window->geometry().width()
        << " x " << window->geometry().height();
    EXPECT_NEAR(double(window->width()) / window->height(), 1170.0 / 2532.0, 0.005);
}

// A burst of pictures that the main thread takes one by one is one draw at
// once and one of the newest a twelfth of a second later; a burst that
// comes while the main thread is busy is one draw of the newest; a
// minimised window draws none until it comes back.
TEST_F(AirDeviceRecorderWindowTest, DrawsABurstTwiceAndNothingWhileMinimised)
{
    // The clock stands still within a burst.
    double now = 100.0;
    window->setClock([&now] { return now; });
    window->videoBufferArrived(picture(QSize(400, 300), Qt::blue), now);
    // The first picture fits the window, which draws once more when settled.
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->videoSize() == QSize(400, 300); }));
    vdtest::spin(2 * int(AirDeviceRecorderWindow::kResizeRedrawDelay * 1000));
    now = 200.0;
    QSignalSpy draws(window.data(), &AirDeviceRecorderWindow::pictureDrawn);
    for (int i = 0; i < 5; ++i) {
        window->videoBufferArrived(picture(QSize(400, 300), Qt::red), now);
        ASSERT_TRUE(vdtest::waitForMainQueue());
    }
    ASSERT_TRUE(vdtest::waitUntil([&] { return draws.count() >= 1; }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return draws.count() >= 2; }));
    vdtest::spin(300);
    EXPECT_EQ(draws.count(), 2);

    now = 250.0;
    draws.clear();
    for (int i = 0; i < 5; ++i)
        window->videoBufferArrived(picture(QSize(400, 300), Qt::yellow), now);
    ASSERT_TRUE(vdtest::waitUntil([&] { return draws.count() >= 1; }));
    vdtest::spin(300);
    EXPECT_EQ(draws.count(), 1) << "the newest only";

    window->showMinimized();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isMinimized(); }));
    now = 300.0;
    draws.clear();
    for (int i = 0; i < 3; ++i)
        window->videoBufferArrived(picture(QSize(400, 300), Qt::green), now);
    vdtest::spin(300);
    EXPECT_EQ(draws.count(), 0);
    window->showNormal();
    EXPECT_TRUE(vdtest::waitUntil([&] { return draws.count() == 1; }));
}

// The setting menu sets the screen order and the quality; the volume slider
// and button switch the sound together and set the live level.
TEST_F(AirDeviceRecorderWindowTest, SettingMenuAndSoundControls)
{
    PopMenu* menu = window->settingMenu();
    ASSERT_EQ(menu->items().size(), 2);
    EXPECT_EQ(menu->items().at(0)->g_title(), QStringLiteral("iOS Dedudo Order"));
    EXPECT_EQ(menu->items().at(1)->g_title(), QStringLiteral("Quality"));
    EXPECT_EQ(menu->indexOfSelectedForGroup(1), 0u) << "1080P";
    window->settingAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }));
    vdtest::spin(200);
    keepScreenshot(menu, QStringLiteral("setting-menu"));
    window->settingAction();
    EXPECT_FALSE(menu->isVisible());

    window->setExportQuality(2);
    EXPECT_EQ(menu->indexOfSelectedForGroup(1), 1u) << "720P";

    mirror(kPortrait);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioBufferPlayer() != nullptr; }));
    ASSERT_TRUE(window->volumePV()->isEnabled());
    window->audioVolumeAction();
    EXPECT_FALSE(window->audioEnable());
    EXPECT_EQ(window->volumePV()->currentValue(), 0.0f);
    window->audioVolumeAction();
    EXPECT_TRUE(window->audioEnable());
    EXPECT_EQ(window->volumePV()->currentValue(), 1.0f);
}

// Record, pause, record, stop: the processing overlay, then one movie at the
// recorded size of 720P that lasts the recorded time less the pause, with
// the sound joined in; the sound's segments are gone. A turn while
// recording keeps the window's frame.
TEST_F(AirDeviceRecorderWindowTest, RecordsWithPauseIntoOneMovieWithSound)
{
    window->setExportQuality(2);
    mirror(kPortrait);
    ASSERT_TRUE(waitFitted(kPortrait));
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    EXPECT_FALSE(window->volumePV()->isEnabled());
    // The movie's length is checked against the wall clock's recording
    // spans: the shown time reaches the main thread late on a busy machine,
    // while the pause and the stop take effect when they are pressed.
    QElapsedTimer span;
    span.start();
    const QRect frame = window->geometry();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordTimeLbl()->text() == "00:00:01"; }, 10000));
    keepScreenshot(window, QStringLiteral("recording"));
    window->pauseAction();
    const double beforePause = double(span.elapsed()) / 1000;
    ASSERT_TRUE(window->isPausing());
    mirror(kLandscape);
    vdtest::spin(1000);
    keepScreenshot(window, QStringLiteral("paused"));
    EXPECT_EQ(window->geometry(), frame) << "a recording window keeps its frame";
    EXPECT_EQ(window->audioRecordTimeLbl()->text(), "00:00:01");
    window->pauseAction();
    span.restart();
    mirror(kPortrait);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordTimeLbl()->text() == "00:00:02"; }, 10000));
    window->recordAction();
    const double recorded = beforePause + double(span.elapsed()) / 1000;
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(window->processAlertContentView()->isVisible());
    EXPECT_EQ(window->indicator()->maximum(), 0) << "busy";
    EXPECT_FALSE(window->audioRecordBtn()->isEnabled());
    keepScreenshot(window, QStringLiteral("processing"));

    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 30000));
    const Completion done = completions.first();
    EXPECT_FALSE(done.error) << done.error->message().toStdString();
    EXPECT_TRUE(done.audio.isEmpty());
    const auto asset = platform::media::MediaAsset::open(done.video);
    ASSERT_TRUE(asset) << done.video.toStdString();
    EXPECT_NEAR(asset->duration(), recorded, 0.35);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, QSize(720, 1558));
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
    EXPECT_TRUE(QDir(ScreenRecorder::audioCachePath()).entryList({"*.wav", "*.m4a"}, QDir::Files).isEmpty())
        << "joined, the sound's files go";
    ASSERT_TRUE(vdtest::waitDeleted(window));
    EXPECT_EQ(completions.size(), 1);
    ASSERT_FALSE(statusItem.times.isEmpty());
    EXPECT_EQ(statusItem.times.last(), std::make_pair(quint64(2), 4));
    QFile::remove(done.video);
}

// The pictures keep in the movie the moments their packets arrived, however
// late the decoder and the main thread get to them: a recording whose main
// thread is away from its start to its stop, with pictures decoded a good
// while after their packets came, still has each picture at the first slot
// after its packet, and the newest again at the stop. A picture whose
// packet came after the stop tells the stop that all has come, and is not
// recorded.
TEST_F(AirDeviceRecorderWindowTest, PicturesKeepTheMomentOfTheirPacketsWhileDecoderAndMainThreadLag)
{
    const QSize size(400, 300);
    std::atomic<double> now{100.0};
    window->setClock([&now] { return now.load(); });
    window->videoBufferArrived(picture(size, Qt::blue), 99.9);
    ASSERT_TRUE(waitFitted(size));
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    // No event loop runs from here to the stop.
    AirDeviceRecorderWindow* receiver = window.data();
    std::thread decoder([&] {
        now = 100.80;
        receiver->videoBufferArrived(picture(size, Qt::red), 100.32);
        receiver->videoBufferArrived(picture(size, Qt::green), 100.62);
        now = 101.01;
    });
    decoder.join();
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    window->videoBufferArrived(picture(size, Qt::yellow), 101.05);

    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 30000));
    const QString movie = completions.first().video;
    std::vector<std::pair<QRgb, double>> frames;
    ASSERT_TRUE(platform::media::MediaAsset::readVideoFrames(movie, [&](const PixelBufferPtr& frame, double seconds) {
        frames.emplace_back(frame->toImage().pixel(size.width() / 2, size.height() / 2), seconds);
        return true;
    }));
    const std::vector<std::pair<QColor, double>> expected{
        {Qt::blue, 0.0}, {Qt::red, 0.35}, {Qt::green, 0.65}, {Qt::green, 1.0}};
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const QColor seen(frames[i].first);
        const QColor wanted = expected[i].first;
        EXPECT_NEAR(seen.red(), wanted.red(), 24);
        EXPECT_NEAR(seen.green(), wanted.green(), 24);
        EXPECT_NEAR(seen.blue(), wanted.blue(), 24);
        EXPECT_NEAR(frames[i].second, expected[i].second, 0.01);
    }
    QFile::remove(movie);
}

// The sender leaving while recording brings the interruption overlay:
// "Save" hands over the movie, "Done"... any other answer hands over nothing
// and leaves the files where they are.
TEST_F(AirDeviceRecorderWindowTest, ASenderLeavingWhileRecordingOffersTheClips)
{
    for (const qint64 answer : {qint64(ErrorAlertView::SaveCode), qint64(ErrorAlertView::RetryCode)}) {
        SCOPED_TRACE(answer);
        if (!window) {
            completions.clear();
            mirroring = false;
            sender.disconnect();
            window = AirDeviceRecorderWindow::window();
            window->setComplention(
                [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
                    completions.append({video.toLocalFile(), audio.toLocalFile(), error});
                });
            window->start();
        }
        mirror(kPortrait);
        ASSERT_TRUE(waitFitted(kPortrait));
        window->recordAction();
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordTimeLbl()->text() == "00:00:01"; }, 10000));
        sender.stop();
        window->connectionChanged(false);
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->errorAlertView() != nullptr; }, 30000));
        ErrorAlertView* overlay = window->errorAlertView();
        EXPECT_EQ(overlay->alertTitle(),
                  "Recording interrupted. Please check the connection. Do you want to save the clips?");
        EXPECT_TRUE(overlay->supportSave());
        EXPECT_TRUE(completions.isEmpty());
        if (answer == ErrorAlertView::SaveCode)
            keepScreenshot(window, QStringLiteral("interrupted"));
        const QString movie = overlay->fileURL().toLocalFile();
        if (answer == ErrorAlertView::SaveCode)
            overlay->saveAction();
        else
            overlay->retryAction();
        ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 30000));
        if (answer == ErrorAlertView::SaveCode) {
            const auto asset = platform::media::MediaAsset::open(completions.first().video);
            ASSERT_TRUE(asset);
            EXPECT_GE(asset->duration(), 0.9);
            EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
            QFile::remove(completions.first().video);
        } else {
            EXPECT_TRUE(completions.first().video.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(movie)) << "the declined movie stays";
        }
        ASSERT_TRUE(vdtest::waitDeleted(window));
    }
}

// The sender leaving while idle ends the window with nothing, once; so does
// the owner's finish.
TEST_F(AirDeviceRecorderWindowTest, ASenderLeavingWhileIdleEndsWithNothing)
{
    mirror(kPortrait);
    ASSERT_TRUE(waitFitted(kPortrait));
    window->connectionChanged(false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }));
    EXPECT_TRUE(completions.first().video.isEmpty());
    EXPECT_FALSE(completions.first().error);
    window->finishWithComplention(nullptr);
    ASSERT_TRUE(vdtest::waitDeleted(window));
    EXPECT_EQ(completions.size(), 1);
}

// Quitting while recording waits for the movie: it reaches the owner before
// the program goes on to end.
TEST_F(AirDeviceRecorderWindowTest, QuittingWhileRecordingDeliversFirst)
{
    mirror(kPortrait);
    ASSERT_TRUE(waitFitted(kPortrait));
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordTimeLbl()->text() == "00:00:01"; }, 10000));
    window->applicationWillTerminate();
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(completions.first().video));
    QFile::remove(completions.first().video);
}

// A movie that cannot be made (its folder is a file) refuses the start with
// the general alert; nothing is recording.
TEST_F(AirDeviceRecorderWindowTest, AMovieThatCannotBeMadeRefusesTheStart)
{
    const QString cache = ScreenRecorder::videoCachePath();
    ASSERT_TRUE(QDir(cache).removeRecursively());
    QFile blocker(cache);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    mirror(kPortrait);
    ASSERT_TRUE(waitFitted(kPortrait));
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(WindowPresentation::attachedSheet(window));
    EXPECT_TRUE(completions.isEmpty());
}

} // namespace app
