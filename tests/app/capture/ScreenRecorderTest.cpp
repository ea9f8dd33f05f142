#include "app/capture/ScreenRecorder.h"
#include "app/capture/AVCombiner.h"
#include "platform/display/WindowList.h"
#include "platform/media/MediaAsset.h"
#include "support/TestPattern.h"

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

    std::unique_ptr<vdtest::TestPatternWindow> showWindow(const QRect& geometry,
                                                          Qt::WindowFlags flags = Qt::Window)
    {
        auto window = std::make_unique<vdtest::TestPatternWindow>(geometry, flags);
        window->setWindowTitle("Recorded window");
        window->show();
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const auto info = platform::WindowList::window(platform::WindowNumber(window->winId()));
            return info && info->isOnScreen;
        }));
        vdtest::spin(300);
        return window;
    }

    ScreenRecorder recorder;
};

} // namespace

TEST_F(ScreenRecorderTest, AreaRecordingToMovThroughTheRecorder)
{
    auto pattern = showWindow(QRect(0, 0, 1920, 1080), Qt::FramelessWindowHint);
    std::optional<bool> started;
    recorder.setVideoPathExtention("mov");
    ASSERT_TRUE(recorder.startSessionWithDisplayID(0, QList<ScreenRecorder::Device>{},
                                                   QRectF(800, 100, 320, 240), false,
                                                   [&](bool ok) { started = ok; }));
    ASSERT_EQ(started, true);
    EXPECT_EQ(recorder.inputSize(), QSizeF(320, 240));
    EXPECT_EQ(recorder.movieVideoSettings().size,
              QSize(1920, 1080)); // the 1080p box; the picture fits inside

    // Refused while recording; the session callback hears NO.
    Completion done;
    recorder.startRecordScreenWithComplention(done.handler());
    EXPECT_TRUE(recorder.isRecording());
    std::optional<bool> refused;
    EXPECT_FALSE(recorder.startSessionWithDisplayID(0, QList<ScreenRecorder::Device>{}, {}, false,
                                                    [&](bool ok) { refused = ok; }));
    EXPECT_EQ(refused, false);

    vdtest::spin(1500);
    recorder.pauseRecording();
    EXPECT_TRUE(recorder.isPaused());
    vdtest::spin(700);
    recorder.resumeRecording();
    vdtest::spin(500);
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
    // 1.5 s + 0.5 s + the second before the file closes, the pause cut out.
    EXPECT_NEAR(asset->duration(), 3.0, 0.3);
    const QImage frame = MediaAsset::imageAt(path, 1.0);
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(60, 40), vdtest::TestPatternWindow::kLeft));
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(260, 40), vdtest::TestPatternWindow::kRight));
}

TEST_F(ScreenRecorderTest, SixteenByNineAreasAreTakenOnePointNarrower)
{
    struct Case
    {
        QRectF area;
        QSizeF input;
    };
    for (const Case& c : {Case{{0, 0, 320, 180}, {319, 180}}, Case{{100, 0, 320, 180}, {319, 180}},
                          Case{{0, 0, 400, 300}, {400, 300}}, Case{{}, {1920, 1080}}}) {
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
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 2000));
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
    vdtest::spin(1200);
    window->move(500, 300); // it follows the window, wherever it goes
    vdtest::spin(600);
    window->hide();
    ASSERT_TRUE(vdtest::waitUntil([&] { return pauses.size() == 1; }, 3000));
    EXPECT_EQ(pauses[0], std::make_pair(number, false));
    EXPECT_TRUE(recorder.isPaused());
    const float beforeHidden = recorder.duration();
    vdtest::spin(1000);
    EXPECT_NEAR(recorder.duration(), beforeHidden, 0.15); // nothing written while hidden
    window->show();
    ASSERT_TRUE(vdtest::waitUntil([&] { return pauses.size() == 2; }, 3000));
    EXPECT_EQ(pauses[1], std::make_pair(number, true));
    EXPECT_FALSE(recorder.isPaused());
    vdtest::spin(800);
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 10000));
    vdtest::spin(300);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.error) << done.error->message().toStdString();

    const auto video = MediaAsset::open(done.video.toLocalFile());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->tracksWithMediaType(MediaType::Video).value(0).size, QSize(480, 360));
    EXPECT_NEAR(video->duration(), 2.6, 0.5); // the hidden second is not in the movie
    const QImage frame = MediaAsset::imageAt(done.video.toLocalFile(), 0.5);
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(60, 60), vdtest::TestPatternWindow::kLeft));
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(420, 60), vdtest::TestPatternWindow::kRight));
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
    vdtest::spin(800);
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
    vdtest::spin(300);
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 5000));
    vdtest::spin(300);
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
    vdtest::spin(300);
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
    vdtest::spin(1500);
    recorder.stopSession(); // ends the recording and tears the session down at once
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.called; }, 5000));
    EXPECT_FALSE(done.error);
    EXPECT_GT(levels.load(), 0);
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
    vdtest::spin(800);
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
