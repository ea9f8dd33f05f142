#include "app/capture/ScreenRecorder.h"
#include "app/capture/AVCombiner.h"
#include "platform/display/WindowList.h"
#include "platform/media/MediaAsset.h"
#include "support/TestPattern.h"

#include "MainQueue.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace app {

using namespace app;
using namespace platform::media;

namespace {

struct Completion
{
    bool called = false;
    int calls = 0;
    QUrl video;
    QUrl audio;
    std::optional<platform::Error> error;

    ScreenRecorder::Complention handler()
    {
        return [this](const QUrl& v, const QUrl& a, const std::optional<platform::Error>& e) {
            called = true;
            ++calls;
            video = v;
            audio = a;
            error = e;
        };
    }
};

class ScreenRecorderTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        recorder.setDefaultSavePath(home.filePath("Recordings"));
    }

    // Shown, on screen and painted.
    std::unique_ptr<vdtest::TestPatternWindow> showWindow(const QRect& geometry,
                                                          Qt::WindowFlags flags = Qt::Window)
    {
        auto window = std::make_unique<vdtest::TestPatternWindow>(geometry, flags);
        window->setWindowTitle("Recorded window");
        window->show();
        const auto number = platform::WindowNumber(window->winId());
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const auto info = platform::WindowList::window(number);
            const QImage picture = ScreenRecorder::processImageWithWindowNumber(number);
            return info && info->isOnScreen && !picture.isNull() &&
                   vdtest::closeColour(picture.pixelColor(10, 10), vdtest::TestPatternWindow::kLeft);
        }));
        return window;
    }

    // Waits until the recorder has written `seconds` more of its movie.
    bool recordFor(float seconds)
    {
        const float from = recorder.duration();
        return vdtest::waitUntil([&] { return recorder.duration() >= from + seconds; }, 10000);
    }

    ScreenRecorder recorder;
};

} // namespace

TEST_F(ScreenRecorderTest, AreaRecordingToMovThroughTheRecorder)
{
    auto pattern = showWindow(QRect(0, 0, 1920, 1080), Qt::FramelessWindowHint);
    const QRect area(800, 100, 320, 240);
    // What the session sees, at a point of the area's red half.
    CapturePreviewLayer* preview = recorder.previewLayer();
    const auto sessionShows = [&](const QColor& colour) {
        const QImage frame = preview->currentFrame();
        return !frame.isNull() && vdtest::closeColour(frame.pixelColor(60, 40), colour);
    };
    std::optional<bool> started;
    recorder.setVideoPathExtention("mov");
    ASSERT_TRUE(recorder.startSessionWithDisplayID(0, QList<ScreenRecorder::Device>{}, QRectF(area), false,
                                                   [&](bool ok) { started = ok; }));
    ASSERT_EQ(started, true);
    EXPECT_EQ(recorder.inputSize(), QSizeF(320, 240));
    EXPECT_EQ(recorder.movieVideoSettings().size,
              QSize(1920, 1080)); // the 1080p box; the picture fits inside
    ASSERT_TRUE(vdtest::waitUntil([&] { return sessionShows(vdtest::TestPatternWindow::kLeft); }));

    // Refused while recording; the session callback hears NO.
    Completion done;
    recorder.startRecordScreenWithComplention(done.handler());
    EXPECT_TRUE(recorder.isRecording());
    std::optional<bool> refused;
    EXPECT_FALSE(recorder.startSessionWithDisplayID(0, QList<ScreenRecorder::Device>{}, {}, false,
                                                    [&](bool ok) { refused = ok; }));
    EXPECT_EQ(refused, false);
    ASSERT_TRUE(recordFor(1.0));

    // What the display shows while the recording is paused stays out of it.
    recorder.pauseRecording();
    EXPECT_TRUE(recorder.isPaused());
    const float pausedAt = recorder.duration();
    const QColor kCurtain(255, 0, 255);
    QWidget curtain(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    curtain.setGeometry(area);
    curtain.setPalette(QPalette(kCurtain));
    curtain.setAutoFillBackground(true);
    curtain.show();
    ASSERT_TRUE(vdtest::waitUntil([&] { return sessionShows(kCurtain); }));
    curtain.hide();
    ASSERT_TRUE(vdtest::waitUntil([&] { return sessionShows(vdtest::TestPatternWindow::kLeft); }));
    EXPECT_NEAR(recorder.duration(), pausedAt, 0.1);
    recorder.resumeRecording();
    ASSERT_TRUE(recordFor(0.5));
    const float stoppedAt = recorder.duration();
    recorder.stopRecording();
    EXPECT_FALSE(recorder.isRecording()); // at once; the file closes a second later
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 10000));
    EXPECT_FALSE(done.error);
    EXPECT_TRUE(done.audio.isEmpty());
    const QString path = done.video.toLocalFile();
    EXPECT_TRUE(path.startsWith(home.filePath("Recordings")));
    EXPECT_EQ(QFileInfo(path).suffix(), "mov");
    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, QSize(320, 240));
    EXPECT_GE(asset->duration(), stoppedAt - 0.1);
    int patternFrames = 0;
    int curtainFrames = 0;
    ASSERT_TRUE(MediaAsset::readVideoFrames(path, [&](const PixelBufferPtr& frame, double) {
        const QImage picture = frame->toImage();
        patternFrames += vdtest::closeColour(picture.pixelColor(60, 40), vdtest::TestPatternWindow::kLeft);
        curtainFrames += vdtest::closeColour(picture.pixelColor(60, 40), kCurtain);
        return true;
    }));
    EXPECT_GT(patternFrames, 0);
    EXPECT_EQ(curtainFrames, 0);
    const QImage frame = MediaAsset::imageAt(path, 0.5);
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(60, 40), vdtest::TestPatternWindow::kLeft));
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(260, 40), vdtest::TestPatternWindow::kRight));
}

TEST_F(ScreenRecorderTest, SixteenByNineAreasAreTakenOnePointNarrowerAndTheDisplayWhole)
{
    struct Case
    {
        QRectF area;
        QSizeF input;
    };
    for (const Case& c :
         {Case{{0, 0, 320, 180}, {319, 180}}, Case{{100, 0, 320, 180}, {319, 180}},
          Case{{0, 0, 400, 300}, {400, 300}}, Case{{}, {1920, 1080}},
          // The whole display is recorded whole.
          Case{{0, 0, 1920, 1080}, {1920, 1080}}, Case{{-10, -10, 2000, 1200}, {1920, 1080}}}) {
        SCOPED_TRACE(c.area.x() + c.area.width());
        ASSERT_TRUE(
            recorder.startSessionWithDisplayID(0, QList<ScreenRecorder::Device>{}, c.area, false, {}));
        EXPECT_EQ(recorder.inputSize(), c.input);
    }
    recorder.setFps(0);
    recorder.startSessionWithDisplayID(0, QList<ScreenRecorder::Device>{}, {}, false, {});
    EXPECT_EQ(recorder.fps(), 30u); // below 2 becomes 30
    recorder.stopSession();
    EXPECT_FALSE(recorder.isRunning());
}

TEST_F(ScreenRecorderTest, RecordingWithoutARunningSessionAnswersWithAnError)
{
    Completion done;
    recorder.resetSession();
    recorder.startRecordScreenWithComplention(done.handler());
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }));
    EXPECT_TRUE(done.error);
    EXPECT_FALSE(recorder.isRecording());
}

TEST_F(ScreenRecorderTest, WindowRecordingFollowsTheWindowAndPausesWhenHidden)
{
    auto window = showWindow(QRect(300, 200, 480, 360));
    const auto number = platform::WindowNumber(window->winId());
    auto microphone = CaptureDeviceRegistry::deviceWithUniqueID("vd_test_microphone");
    QList<std::pair<platform::WindowNumber, bool>> pauses;
    std::optional<bool> started;
    int soundBuffers = 0;
    recorder.setPowerHander([&](const QByteArray&, float) { ++soundBuffers; });
    recorder.setFps(15);
    ASSERT_TRUE(recorder.startSessionWithWindow(
        number, microphone ? QList<ScreenRecorder::Device>{microphone} : QList<ScreenRecorder::Device>{},
        [&](platform::WindowNumber n, bool visible) {
            pauses.append({n, visible});
            // The window decides: pause while hidden, resume when back.
            if (visible)
                recorder.resumeRecording();
            else
                recorder.pauseRecording();
        },
        [&](bool ok) { started = ok; }));
    ASSERT_EQ(started, true);
    Completion done;
    recorder.startRecordScreenWithComplention(done.handler());
    ASSERT_TRUE(recordFor(1.0));
    window->move(500, 300); // it follows the window, wherever it goes
    ASSERT_TRUE(recordFor(0.5));
    window->hide();
    ASSERT_TRUE(vdtest::waitUntil([&] { return pauses.size() == 1; }, 3000));
    EXPECT_EQ(pauses[0], std::make_pair(number, false));
    EXPECT_TRUE(recorder.isPaused());
    const float hiddenAt = recorder.duration();
    if (microphone) {
        // The sound goes on while the window is away, for two of the test
        // microphone's blocks (it hands one in every two seconds); the movie
        // does not.
        const int heard = soundBuffers;
        ASSERT_TRUE(vdtest::waitUntil([&] { return soundBuffers >= heard + 2; }, 10000));
        EXPECT_NEAR(recorder.duration(), hiddenAt, 0.1);
    }
    window->show();
    ASSERT_TRUE(vdtest::waitUntil([&] { return pauses.size() == 2; }, 3000));
    EXPECT_EQ(pauses[1], std::make_pair(number, true));
    EXPECT_FALSE(recorder.isPaused());
    // The first frame after the pause follows the last one before it.
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder.duration() > hiddenAt + 0.01; }));
    EXPECT_LT(recorder.duration(), hiddenAt + 0.5);
    ASSERT_TRUE(recordFor(0.5));
    const float stoppedAt = recorder.duration();
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 10000));
    ASSERT_TRUE(vdtest::drainMainQueue());
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.error) << done.error->message().toStdString();

    const auto video = MediaAsset::open(done.video.toLocalFile());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->tracksWithMediaType(MediaType::Video).value(0).size, QSize(480, 360));
    EXPECT_NEAR(video->duration(), stoppedAt, 0.3); // the hidden time is not in the movie
    // The window's picture before the move, after it and after the pause;
    // the frames taken as it disappeared, before the pause came, may be empty.
    int before = 0;
    int after = 0;
    ASSERT_TRUE(
        MediaAsset::readVideoFrames(done.video.toLocalFile(), [&](const PixelBufferPtr& frame, double t) {
            const QImage picture = frame->toImage();
            const bool isWindow =
                vdtest::closeColour(picture.pixelColor(60, 60), vdtest::TestPatternWindow::kLeft) &&
                vdtest::closeColour(picture.pixelColor(420, 60), vdtest::TestPatternWindow::kRight);
            if (t < hiddenAt - 0.2) {
                EXPECT_TRUE(isWindow) << t;
                ++before;
            }
            after += t > hiddenAt && isWindow;
            return true;
        }));
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    if (!microphone)
        return;
    EXPECT_EQ(QFileInfo(done.audio.toLocalFile()).suffix(), "m4a");
    const auto sound = MediaAsset::open(done.audio.toLocalFile());
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->tracksWithMediaType(MediaType::Audio).size(), 1);

    // Picture and sound combined: the movie gets the sound, cut to its length.
    std::optional<QString> combined;
    auto combiner = AVCombiner::create();
    EXPECT_TRUE(combiner->combineWithVideoPath(
        done.video.toLocalFile(), done.audio.toLocalFile(), true, AVCombiner::kPresetPassthrough, {},
        [&](const QString& path, const std::optional<platform::Error>& e) {
            EXPECT_FALSE(e);
            combined = path;
        }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return combined.has_value(); }, 10000));
    const auto both = MediaAsset::open(*combined);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->tracksWithMediaType(MediaType::Video).size(), 1);
    EXPECT_EQ(both->tracksWithMediaType(MediaType::Audio).size(), 1);
    EXPECT_LE(both->tracksWithMediaType(MediaType::Audio).value(0).duration, video->duration() + 0.1);
}

TEST_F(ScreenRecorderTest, WindowRecordingWithoutSoundCompletesWhenThePictureEnds)
{
    auto window = showWindow(QRect(100, 100, 320, 240));
    ASSERT_TRUE(recorder.startSessionWithWindow(platform::WindowNumber(window->winId()),
                                                QList<ScreenRecorder::Device>{}, {}, {}));
    Completion done;
    recorder.startRecordScreenWithComplention(done.handler());
    ASSERT_TRUE(recordFor(0.5));
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 10000));
    EXPECT_FALSE(done.error);
    EXPECT_TRUE(done.audio.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(done.video.toLocalFile()));
    // A start without a window number is refused.
    std::optional<bool> started;
    EXPECT_FALSE(recorder.startSessionWithWindow(std::nullopt, QList<ScreenRecorder::Device>{}, {},
                                                 [&](bool ok) { started = ok; }));
    EXPECT_EQ(started, false);
}

TEST_F(ScreenRecorderTest, WindowThatCannotBeEncodedStillCompletesOnceWithAnError)
{
    auto window = showWindow(QRect(100, 100, 320, 240));
    recorder.setDefaultSavePath("/proc/no-such-folder"); // nothing can be written there
    ASSERT_TRUE(recorder.startSessionWithWindow(platform::WindowNumber(window->winId()),
                                                QList<ScreenRecorder::Device>{}, {}, {}));
    Completion done;
    recorder.startRecordScreenWithComplention(done.handler());
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_FLOAT_EQ(recorder.duration(), 0); // no frames without an encoder
    recorder.stopRecording();
    recorder.stopRecording(); // a second stop changes nothing
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 5000));
    ASSERT_TRUE(vdtest::drainMainQueue());
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.error);
}

TEST_F(ScreenRecorderTest, DeviceRecordingWithATestCameraAndChannelVolumes)
{
    auto phone = CaptureDeviceRegistry::makeTestDevice("test-phone", "Test Phone", MediaType::Muxed,
                                                       QSize(640, 360), 30, TransportType::USB, 2);
    CaptureDeviceRegistry::addDevice(phone, false); // not connected yet
    std::optional<bool> started;
    ASSERT_TRUE(recorder.startSessionWithDevice(phone, QList<ScreenRecorder::Device>{},
                                                [&](bool ok) { started = ok; }));
    ASSERT_TRUE(vdtest::drainMainQueue());
    EXPECT_FALSE(started); // waits for the device
    CaptureDeviceRegistry::setDeviceConnected("test-phone", true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return started.has_value(); }, 3000));
    EXPECT_TRUE(*started);
    EXPECT_TRUE(recorder.isRunning());
    EXPECT_TRUE(recorder.canStartRecord());

    ASSERT_EQ(recorder.audioChannelCount(), 2u);
    recorder.setVolume(1.5f, 0);
    EXPECT_FLOAT_EQ(recorder.volumeForChannel(0), 1.0f);
    recorder.setVolume(-0.5f, 1);
    EXPECT_FLOAT_EQ(recorder.volumeForChannel(1), 0.0f);
    recorder.setVolume(0.5f, 7); // no such channel: nothing changes
    EXPECT_FLOAT_EQ(recorder.volumeForChannel(7), 0.0f);
    EXPECT_FALSE(recorder.enabledForChannel(7));
    recorder.setAudioVolume(1.0f);

    std::atomic<int> levels = 0;
    recorder.setPowerHander([&](const QByteArray& samples, float level) {
        if (!samples.isEmpty() && level > 0)
            ++levels;
    });
    Completion done;
    recorder.startRecordScreenWithComplention(done.handler());
    ASSERT_TRUE(recordFor(1.0));
    ASSERT_TRUE(vdtest::waitUntil([&] { return levels > 0; }));
    recorder.stopSession(); // ends the recording and tears the session down at once
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 5000));
    EXPECT_FALSE(done.error);
    const auto asset = MediaAsset::open(done.video.toLocalFile());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, QSize(640, 360));
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
    CaptureDeviceRegistry::removeDevice("test-phone");
}

TEST_F(ScreenRecorderTest, CameraPreviewIsDrawnIntoWindowFrames)
{
    auto camera = CaptureDeviceRegistry::makeTestDevice("test-camera", "Test Camera", MediaType::Video,
                                                        QSize(320, 240));
    recorder.startCameraPreviewWithDevice(camera);
    EXPECT_TRUE(recorder.isPreviewRunning());
    CapturePreviewLayer* layer = recorder.cp_previewLayer();
    recorder.startCameraPreviewWithDevice(camera); // the same camera: nothing changes
    EXPECT_EQ(recorder.cp_previewLayer(), layer);
    EXPECT_EQ(ScreenRecorder::cp_VideoSize(), QSize(640, 480));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !layer->frameSize().isEmpty(); }, 3000));

    auto window = showWindow(QRect(100, 100, 400, 300));
    recorder.setRenderRect(QRectF(0.5, 0.5, 0.5, 0.5)); // the top-right quarter
    ASSERT_TRUE(recorder.startSessionWithWindow(platform::WindowNumber(window->winId()),
                                                QList<ScreenRecorder::Device>{}, {}, {}));
    Completion done;
    recorder.startRecordScreenWithComplention(done.handler());
    ASSERT_TRUE(recordFor(0.5));
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 10000));
    const QImage frame = MediaAsset::imageAt(done.video.toLocalFile(), 0.3);
    ASSERT_EQ(frame.size(), QSize(400, 300));
    // Bottom left stays the window's red; the top right is the camera picture.
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(50, 250), vdtest::TestPatternWindow::kLeft));
    int cameraPixels = 0;
    for (int y = 10; y < 150; y += 20) {
        for (int x = 210; x < 400; x += 20)
            cameraPixels +=
                vdtest::closeColour(frame.pixelColor(x, y), vdtest::TestPatternWindow::kRight, 20) ? 0 : 1;
    }
    EXPECT_GT(cameraPixels, 40); // of 70 points, most are the camera's test pattern
    recorder.stopCameraPreview();
    EXPECT_FALSE(recorder.isPreviewRunning());
    EXPECT_EQ(recorder.cp_previewLayer(), nullptr);
}

} // namespace app
