#include "platform/display/Displays.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceInput.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MovieFileOutput.h"
#include "platform/media/ScreenInput.h"
#include "platform/media/VideoDataOutput.h"
#include "support/TestPattern.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace platform::media;

namespace {

// The frequency of a tone from its zero crossings (with a little hysteresis
// against noise), in each tenth of a second; the median of those. A sound
// server that drops a block under load leaves a seam in the wave, which
// would add crossings to a count over the whole sound.
double toneFrequency(const std::vector<float>& samples, int rate)
{
    constexpr float kThreshold = 0.02f;
    std::vector<double> estimates;
    const size_t window = size_t(rate) / 10;
    for (size_t begin = 0; window > 0 && begin + window <= samples.size(); begin += window) {
        int crossings = 0;
        int state = 0;
        size_t first = 0;
        size_t last = 0;
        for (size_t i = begin; i < begin + window; ++i) {
            const int now = samples[i] > kThreshold ? 1 : samples[i] < -kThreshold ? -1 : 0;
            if (now == 0 || now == state)
                continue;
            if (state != 0) {
                ++crossings;
                last = i;
            } else {
                first = i;
            }
            state = now;
        }
        if (last > first)
            estimates.push_back(crossings / 2.0 / (double(last - first) / rate));
    }
    if (estimates.empty())
        return 0;
    std::nth_element(estimates.begin(), estimates.begin() + long(estimates.size() / 2), estimates.end());
    return estimates[estimates.size() / 2];
}

class CaptureRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        pattern = std::make_unique<vdtest::TestPatternWindow>(QRect(0, 0, 1920, 1080));
        pattern->show();
        ASSERT_TRUE(vdtest::waitUntil([&] { return pattern->isShownOnScreen(); }));
    }

    struct Recording
    {
        std::atomic<bool> done = false;
        std::optional<platform::Error> error;
        // Wall-clock time to the stop from the start request and from the
        // first written frame. The file begins with the first picture after
        // the request, which on a busy machine may come late, and the
        // encoder may open later still: its length lies between the two.
        double sinceStart = 0;
        double sinceFirstFrame = 0;
    };

    // Records `seconds` of the session into `path`, spinning the event loop so
    // the pattern keeps moving; `midway` runs halfway.
    void record(const CaptureSessionPtr& session, const MovieFileOutputPtr& output, const QString& path,
                int milliseconds, const std::function<void()>& midway = {})
    {
        session->startRunning();
        ASSERT_TRUE(session->isRunning());
        // The inputs start on threads of their own and nothing marks their
        // first samples: give them a moment, so that the sound covers the
        // whole recording.
        vdtest::spin(200);
        QElapsedTimer clock;
        clock.start();
        output->startRecording(path, [this](const QString&, const std::optional<platform::Error>& error) {
            recording.error = error;
            recording.done = true;
        });
        ASSERT_TRUE(vdtest::waitUntil([&] { return output->framesWritten() > 0; }, 10000));
        QElapsedTimer sinceFirstFrame;
        sinceFirstFrame.start();
        vdtest::spin(milliseconds / 2);
        if (midway)
            midway();
        vdtest::spin(milliseconds - milliseconds / 2);
        recording.sinceStart = clock.elapsed() / 1000.0;
        recording.sinceFirstFrame = sinceFirstFrame.elapsed() / 1000.0;
        output->stopRecording();
        ASSERT_TRUE(vdtest::waitUntil([&] { return recording.done.load(); }, 10000));
        EXPECT_FALSE(recording.error) << recording.error->message().toStdString();
        session->stopRunning();
    }

    // The recording holds no more than the time it ran (and a few frames),
    // and most of the time since its first frame: a busy machine may take
    // the last pictures before the stop late, or not at all.
    void expectLengthOfRecording(double seconds, double pausedSeconds = 0) const
    {
        EXPECT_GE(seconds, (recording.sinceFirstFrame - pausedSeconds) / 2);
        EXPECT_LE(seconds, recording.sinceStart - pausedSeconds + 0.1);
    }

    MovieFileOutputPtr movieOutput(QSize box = QSize(1920, 1080))
    {
        auto output = std::make_shared<MovieFileOutput>();
        VideoSettings video;
        video.size = box;
        video.averageBitRate = qint64(box.width()) * box.height() * 4;
        video.maxKeyFrameInterval = 45;
        video.expectedFrameRate = 30;
        output->setVideoSettings(video);
        return output;
    }

    QTemporaryDir dir;
    std::unique_ptr<vdtest::TestPatternWindow> pattern;
    Recording recording;
};

} // namespace

TEST_F(CaptureRecordingTest, DisplayToMp4HasSizeRateDurationAndPicture)
{
    auto session = CaptureSession::create();
    auto screen = ScreenInput::create(platform::Displays::mainDisplayID());
    ASSERT_TRUE(screen);
    session->addInput(screen);
    auto output = movieOutput();
    session->addOutput(output);
    const QString path = dir.filePath("display.mp4");
    record(session, output, path, 2000);

    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->formatName().left(3), "mov"); // the MPEG-4 family demuxer
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(video.size(), 1);
    EXPECT_EQ(video[0].codecName, "h264");
    EXPECT_EQ(video[0].size, QSize(1920, 1080));
    EXPECT_NEAR(video[0].frameRate, 30, 1.5)
        << output->framesWritten() << " written, " << output->framesDropped() << " dropped";
    expectLengthOfRecording(asset->duration());
    expectLengthOfRecording(output->recordedDuration());

    const QImage frame = MediaAsset::imageAt(path, 1.0);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(100, 100), vdtest::TestPatternWindow::kLeft));
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(1800, 100), vdtest::TestPatternWindow::kRight));
}

TEST_F(CaptureRecordingTest, AreaToMovCapturesOnlyTheArea)
{
    auto session = CaptureSession::create();
    auto screen = ScreenInput::create(platform::Displays::mainDisplayID());
    screen->setCropRect(QRect(800, 100, 320, 240)); // straddles the red/blue border at x = 960
    session->addInput(screen);
    auto output = movieOutput();
    session->addOutput(output);
    const QString path = dir.filePath("area.mov");
    record(session, output, path, 1500);

    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->formatName().left(3), "mov");
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(video.size(), 1);
    EXPECT_EQ(video[0].size, QSize(320, 240));
    expectLengthOfRecording(asset->duration());
    const QImage frame = MediaAsset::imageAt(path, 0.5);
    ASSERT_EQ(frame.size(), QSize(320, 240));
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(100, 40), vdtest::TestPatternWindow::kLeft));
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(220, 40), vdtest::TestPatternWindow::kRight));
}

TEST_F(CaptureRecordingTest, PauseLeavesNoGapInTheTimeline)
{
    auto session = CaptureSession::create();
    auto screen = ScreenInput::create(platform::Displays::mainDisplayID());
    screen->setCropRect(QRect(0, 0, 640, 360));
    session->addInput(screen);
    auto output = movieOutput();
    session->addOutput(output);
    const QString path = dir.filePath("paused.mp4");
    double pausedSeconds = 0;
    record(session, output, path, 2000, [&] {
        QElapsedTimer pause;
        pause.start();
        output->pauseRecording();
        EXPECT_TRUE(output->isRecordingPaused());
        vdtest::spin(1000);
        output->resumeRecording();
        pausedSeconds = pause.elapsed() / 1000.0;
    });

    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    expectLengthOfRecording(asset->duration(), pausedSeconds); // the pause is cut out
    const double recorded = asset->duration();
    double previous = -1;
    double largestStep = 0;
    int frames = 0;
    MediaAsset::readVideoFrames(path, [&](const PixelBufferPtr&, double t) {
        if (previous >= 0)
            largestStep = std::max(largestStep, t - previous);
        previous = t;
        ++frames;
        return true;
    });
    EXPECT_LT(largestStep, 0.1);
    EXPECT_NEAR(frames, 30 * recorded, 6);
}

TEST_F(CaptureRecordingTest, MicrophoneGivesAnAudioTrackWithTheTone)
{
    auto microphone = CaptureDeviceRegistry::deviceWithUniqueID("vd_test_microphone");
    if (!microphone)
        GTEST_SKIP() << "needs the test sound server";
    auto session = CaptureSession::create();
    auto screen = ScreenInput::create(platform::Displays::mainDisplayID());
    screen->setCropRect(QRect(0, 0, 320, 240));
    session->addInput(screen);
    session->addInput(DeviceInput::create(microphone));
    auto output = movieOutput();
    session->addOutput(output);
    ASSERT_TRUE(output->connectionWithMediaType(MediaType::Audio));
    const QString path = dir.filePath("sound.mp4");
    record(session, output, path, 2000);

    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    const auto audio = asset->tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(audio.size(), 1);
    EXPECT_EQ(audio[0].codecName, "aac");
    // The sound covers the recording, its end included.
    EXPECT_NEAR(audio[0].duration, asset->duration(), 0.2);
    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(MediaAsset::readAudioMono(path, &samples, &rate));
    ASSERT_GT(samples.size(), size_t(rate));
    EXPECT_NEAR(toneFrequency(samples, rate), 440, 15);
}

TEST_F(CaptureRecordingTest, TearingDownTheSessionWhileRecordingLeavesAPlayableFile)
{
    const QString path = dir.filePath("torn.mp4");
    {
        auto session = CaptureSession::create();
        session->addInput(ScreenInput::create(platform::Displays::mainDisplayID()));
        auto output = movieOutput(QSize(640, 360));
        session->addOutput(output);
        session->startRunning();
        output->startRecording(path, {});
        // Twenty frames at 30 a second span well over half a second.
        ASSERT_TRUE(vdtest::waitUntil([&] { return output->framesWritten() >= 20; }, 10000));
    } // no stop: the session and its output go away mid-recording
    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, QSize(640, 360));
    EXPECT_GT(asset->duration(), 0.5);
}

TEST_F(CaptureRecordingTest, TestDeviceFeedsDataAndMovieOutputs)
{
    auto camera = CaptureDeviceRegistry::makeTestDevice("test-camera", "Test Camera", MediaType::Video,
                                                        QSize(320, 240), 25);
    auto session = CaptureSession::create();
    auto input = DeviceInput::create(camera);
    session->addInput(input);
    auto frames = std::make_shared<VideoDataOutput>();
    std::atomic<int> delivered = 0;
    frames->setSampleHandler([&](const VideoSample& sample, const CaptureConnection&) {
        if (sample.buffer && sample.buffer->size() == QSize(320, 240))
            ++delivered;
    });
    session->addOutput(frames);
    auto output = movieOutput(QSize(1280, 720));
    session->addOutput(output);
    const QString path = dir.filePath("camera.mov");
    record(session, output, path, 1200);
    EXPECT_GT(delivered.load(), 20);
    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, QSize(320, 240));
    EXPECT_NEAR(asset->duration(), 1.2, 0.2);
}

TEST_F(CaptureRecordingTest, ScreenOfAMissingDisplayIsNull)
{
    EXPECT_FALSE(ScreenInput::create(0xdeadbeef));
}
