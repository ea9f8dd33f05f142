#include "app/capture/ScreenRecorder.h"
#include "platform/media/MediaAsset.h"

#include "MainQueue.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace app {

using namespace platform::media;

namespace {

// A phone on a cable (a muxed test device: a moving pattern and a 440 Hz
// tone) shown through a recorder's device session, with the private sound
// server's speakers listened to.
class DeviceCaptureTest : public vdtest::SoundServerTest
{
protected:
    static constexpr QSize kPortrait{180, 390};

    void SetUp() override
    {
        vdtest::SoundServerTest::SetUp();
        if (HasFatalFailure())
            return;
        recorder = std::make_unique<ScreenRecorder>();
        recorder->setDefaultSavePath(home.filePath("Recordings"));
        phone = CaptureDeviceRegistry::makeTestDevice(kID, QStringLiteral("Test Phone"), MediaType::Muxed,
                                                      kPortrait, 30, TransportType::USB, 2);
        CaptureDeviceRegistry::addDevice(phone);
    }
    void TearDown() override
    {
        recorder.reset();
        CaptureDeviceRegistry::removeDevice(kID);
        vdtest::SoundServerTest::TearDown();
    }

    bool startPhone()
    {
        std::optional<bool> started;
        recorder->startSessionWithDevice(phone, QList<ScreenRecorder::Device>{},
                                         [&](bool ok) { started = ok; });
        return started.value_or(false);
    }

    static inline const QString kID = QStringLiteral("vd-test-device-capture-phone");
    std::unique_ptr<ScreenRecorder> recorder;
    CaptureDevicePtr phone;
};

TEST_F(DeviceCaptureTest, AMuxedDevicesToneReachesTheSpeakersWhileItsSessionRuns)
{
    vdtest::OutputRecording speakers(kSpeakers);
    ASSERT_TRUE(speakers.start());
    ASSERT_TRUE(startPhone());
    ASSERT_NE(recorder->soundPreview(), nullptr);
    EXPECT_FLOAT_EQ(recorder->soundPreview()->volume(), 1.0f);
    // The sound server may take a moment before it plays a new stream.
    std::vector<float> heard;
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            heard = vdtest::ToneAnalysis::longestSoundingRun(speakers.samples(), 2);
            return heard.size() / 2 > size_t(44100 * 0.4);
        },
        8000))
        << "no 0.4 s of the device's sound without a gap";
    EXPECT_TRUE(recorder->soundPreview()->isPlaying());
    heard.resize(size_t(44100 / 4) * 2);
    EXPECT_NEAR(vdtest::ToneAnalysis::strongestFrequency(heard, 2, 44100, 200, 800), 440, 5);

    // The sound stops with the session.
    recorder->stopSession();
    speakers.stop();
    vdtest::OutputRecording after(kSpeakers);
    ASSERT_TRUE(after.start());
    QTest::qWait(600);
    EXPECT_LT(vdtest::ToneAnalysis::rms(after.samples(), 2), 0.001);
}

TEST_F(DeviceCaptureTest, ACameraHasNoSoundToPlay)
{
    auto camera = CaptureDeviceRegistry::makeTestDevice(QStringLiteral("vd-test-device-capture-camera"),
                                                        QStringLiteral("Test Camera"), MediaType::Video);
    std::optional<bool> started;
    recorder->startSessionWithDevice(camera, QList<ScreenRecorder::Device>{}, [&](bool ok) { started = ok; });
    EXPECT_EQ(started, true);
    EXPECT_EQ(recorder->soundPreview(), nullptr);
}

TEST_F(DeviceCaptureTest, ThePictureSizeFollowsWhatTheDeviceDeliversWhenItTurns)
{
    ASSERT_TRUE(startPhone());
    // Before its first picture the device's declared size stands in.
    EXPECT_EQ(recorder->videoSize(), kPortrait);
    CaptureDeviceRegistry::setDeviceTurned(kID, true);
    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder->videoSize() == kPortrait.transposed(); }, 5000));
    CaptureDeviceRegistry::setDeviceTurned(kID, false);
    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder->videoSize() == kPortrait; }, 5000));
}

TEST_F(DeviceCaptureTest, ADeviceUnpluggedWhileRecordingEndsTheRecordingWithItsErrorAndAPlayableFile)
{
    ASSERT_TRUE(startPhone());
    int calls = 0;
    QUrl video;
    std::optional<platform::Error> error;
    recorder->startRecordScreenWithComplention(
        [&](const QUrl& v, const QUrl&, const std::optional<platform::Error>& e) {
            ++calls;
            video = v;
            error = e;
        });
    ASSERT_TRUE(recorder->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder->duration() >= 1.5f; }, 10000));
    CaptureDeviceRegistry::setDeviceConnected(kID, false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return calls > 0; }, 10000));
    ASSERT_TRUE(vdtest::drainMainQueue());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kCaptureErrorDeviceWasDisconnected);
    const auto asset = MediaAsset::open(video.toLocalFile());
    ASSERT_TRUE(asset) << video.toLocalFile().toStdString();
    EXPECT_GT(asset->duration(), 1.3);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, kPortrait);
}

} // namespace

} // namespace app
