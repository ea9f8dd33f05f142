#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/capture/ScreenRecorder.h"
#include "platform/audio/AudioStream.h"
#include "platform/display/WindowList.h"
#include "platform/media/MediaAsset.h"

#include "MainQueue.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/TestPattern.h"
#include "support/ToneAnalysis.h"

#include <QDir>

#include <atomic>
#include <cmath>
#include <string>

namespace app {

using namespace app;
using platform::media::MediaAsset;
using platform::media::MediaType;
using vdtest::ToneAnalysis;

namespace {

// Display recordings whose sound comes through the routing centre.
class ScreenRecorderRoutingTest : public vdtest::SoundServerTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        SoundServerTest::SetUp();
        recorder.setDefaultSavePath(home.filePath("Recordings"));
        ASSERT_TRUE(VirtualAudioDriver::createDevice());
    }

    // The program's routing centre once it knows the virtual device: one
    // an earlier test made hears of the new device a moment later.
    static AutoAudioCenter& routingCenter()
    {
        AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
        EXPECT_TRUE(vdtest::waitUntil([&] { return center.hasVidlarkDriver(); }));
        return center;
    }

    static ScreenRecorder::Device listedDevice(const QString& uid)
    {
        for (const ScreenRecorder::Device& device : ScreenRecorder::audioDevices()) {
            if (device->uniqueID() == uid)
                return device;
        }
        return nullptr;
    }

    void startRecording(const ScreenRecorder::Device& audio)
    {
        std::optional<bool> started;
        ASSERT_TRUE(recorder.startSessionWithDisplayID(0, audio, QRectF(0, 0, 320, 240), false,
                                                       [&](bool ok) { started = ok; }));
        ASSERT_EQ(started, true);
        // As after the recorder window's countdown: the session hears its
        // sound before the recording starts.
        ASSERT_TRUE(vdtest::waitUntil([&] { return recorder.averagePowerForChannel(0) > -100; }));
        recorder.startRecordScreenWithComplention(
            [this](const QUrl& video, const QUrl&, const std::optional<platform::Error>& error) {
                ++completions;
                videoURL = video;
                failure = error;
            });
        ASSERT_TRUE(recorder.isRecording());
    }

    // Waits until the recorder has written `seconds` of its movie.
    bool recordFor(float seconds)
    {
        return vdtest::waitUntil([&] { return recorder.duration() >= seconds; }, 10000);
    }

    ScreenRecorder recorder;
    int completions = 0;
    QUrl videoURL;
    std::optional<platform::Error> failure;
};

} // namespace

TEST_F(ScreenRecorderRoutingTest, ComputerSoundIsRecordedThroughTheVirtualDevice)
{
    // The list names the centre's devices by their UIDs and leaves out the
    // monitors of ordinary outputs.
    ScreenRecorder::Device plug = listedDevice(AudioRoutingDevices::kVirtualDeviceUID);
    ASSERT_TRUE(plug);
    EXPECT_EQ(plug->transportType(), platform::media::TransportType::Virtual);
    EXPECT_TRUE(listedDevice(kMicrophone));
    EXPECT_FALSE(listedDevice(kSpeakers + ".monitor"));

    vdtest::TonePlayer player(AudioRoutingDevices::kVirtualDeviceUID);
    ASSERT_TRUE(player.start());
    startRecording(plug);
    ASSERT_TRUE(recordFor(1.5));
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions > 0; }, 10000));
    player.stop();
    ASSERT_FALSE(failure) << failure->message().toStdString();

    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(MediaAsset::readAudioMono(videoURL.toLocalFile(), &samples, &rate));
    ASSERT_GT(samples.size(), size_t(rate));
    const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                    samples.end() - long(samples.size() / 4));
    EXPECT_NEAR(ToneAnalysis::frequency(middle, 1, rate), 1000.0, 15.0);
}

TEST_F(ScreenRecorderRoutingTest, ResetDuringARecordingFinishesTheFileBeforeTakingTheDevicesAway)
{
    AutoAudioCenter& center = routingCenter();
    center.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    ASSERT_NE(server().defaultSinkName(), kSpeakers);
    // A device kept from an earlier list: the recorder asks the centre for
    // what that UID records now.
    const auto aggregate = ScreenRecorder::captureDeviceForAudio(
        {AudioRoutingDevices::kAggregateUID, "Aggregate", 0, "gone.monitor"});
    startRecording(aggregate);
    ASSERT_TRUE(recordFor(1.0));

    // What the program does when it quits: the file is complete before the
    // devices go, without the event loop running in between.
    center.resetAudioConfig();
    EXPECT_FALSE(recorder.isRecording());
    const QStringList files = QDir(home.filePath("Recordings")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const auto asset = MediaAsset::open(home.filePath("Recordings/" + files[0]));
    ASSERT_TRUE(asset);
    EXPECT_GT(asset->duration(), 0.9);
    ASSERT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(MediaAsset::readAudioMono(home.filePath("Recordings/" + files[0]), &samples, &rate));
    // The microphone's tone, mixed into the aggregate device.
    EXPECT_GT(ToneAnalysis::rms(samples, 1), 0.01);
    EXPECT_EQ(server().defaultSinkName(), kSpeakers);
    EXPECT_EQ(server().defaultSourceName(), kMicrophone);
    EXPECT_FALSE(server().device(true, AudioRoutingDevices::kAggregateServerName + ".monitor"));

    // The completion still comes, once, for that file.
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions > 0; }, 5000));
    ASSERT_TRUE(vdtest::drainMainQueue());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(failure);
    EXPECT_EQ(videoURL.fileName(), files[0]);
}

TEST_F(ScreenRecorderRoutingTest, ResetDuringAWindowRecordingFinishesPictureAndSoundFiles)
{
    vdtest::TestPatternWindow window(QRect(100, 100, 320, 240));
    window.show();
    ASSERT_TRUE(vdtest::waitUntil([&] {
        const auto info = platform::WindowList::window(platform::WindowNumber(window.winId()));
        return info && info->isOnScreen;
    }));
    ScreenRecorder::Device microphone = listedDevice(kMicrophone);
    ASSERT_TRUE(microphone);
    int soundBuffers = 0;
    recorder.setPowerHander([&](const QByteArray&, float) { ++soundBuffers; });
    ASSERT_TRUE(recorder.startSessionWithWindow(platform::WindowNumber(window.winId()), microphone, {}, {}));
    ASSERT_TRUE(vdtest::waitUntil([&] { return soundBuffers > 0; })); // the microphone is heard
    QUrl audioURL;
    recorder.startRecordScreenWithComplention(
        [&](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
            ++completions;
            videoURL = video;
            audioURL = audio;
            failure = error;
        });
    // Sound has reached the file (the test microphone hands it in every two
    // seconds).
    const int heard = soundBuffers;
    ASSERT_TRUE(vdtest::waitUntil([&] { return soundBuffers > heard; }));
    ASSERT_TRUE(recordFor(1.0));

    AutoAudioCenter::defaultCenter().resetAudioConfig();
    EXPECT_FALSE(recorder.isRecording());
    QDir folder(home.filePath("Recordings"));
    const QStringList sound = folder.entryList({"*.m4a"}, QDir::Files);
    const QStringList picture = folder.entryList({"*.mp4"}, QDir::Files);
    ASSERT_EQ(sound.size(), 1);
    ASSERT_EQ(picture.size(), 1);
    const auto movie = MediaAsset::open(folder.filePath(picture[0]));
    ASSERT_TRUE(movie);
    EXPECT_GT(movie->duration(), 0.9);
    const auto audio = MediaAsset::open(folder.filePath(sound[0]));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->tracksWithMediaType(MediaType::Audio).size(), 1);

    ASSERT_TRUE(vdtest::waitUntil([&] { return completions > 0; }, 5000));
    ASSERT_TRUE(vdtest::drainMainQueue());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(failure);
    EXPECT_EQ(videoURL.fileName(), picture[0]);
    EXPECT_EQ(audioURL.fileName(), sound[0]);
}

TEST_F(ScreenRecorderRoutingTest, TheMicrophoneIsOpenOnlyWhileASessionRecordsThroughTheAggregateDevice)
{
    AutoAudioCenter& center = routingCenter();
    center.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    vdtest::spin(250); // the routing's own change events pass
    const std::string routed = moduleList();
    // Offered before it is built, and listing it builds nothing.
    const ScreenRecorder::Device aggregate = listedDevice(AudioRoutingDevices::kAggregateUID);
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(aggregate->transportType(), platform::media::TransportType::Virtual);
    EXPECT_EQ(loopbacksReading(kMicrophone), 0);

    startRecording(aggregate);
    EXPECT_EQ(loopbacksReading(kMicrophone), 1);
    ASSERT_TRUE(recordFor(0.5));
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions > 0; }, 10000));
    ASSERT_FALSE(failure) << failure->message().toStdString();

    recorder.resetSession();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(loopbacksReading(kMicrophone), 0);
    EXPECT_EQ(moduleList(), routed) << "only the multi-output device and the virtual device stay";
    center.resetAudioConfig();
}

TEST_F(ScreenRecorderRoutingTest, ADeviceSessionKeepsTheAggregateDeviceOnlyWhileItRuns)
{
    AutoAudioCenter& center = routingCenter();
    center.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    vdtest::spin(250);
    const ScreenRecorder::Device aggregate = listedDevice(AudioRoutingDevices::kAggregateUID);
    ASSERT_TRUE(aggregate);
    const auto camera = platform::media::CaptureDeviceRegistry::makeTestDevice(
        "test-camera", "Test Camera", platform::media::MediaType::Video, QSize(320, 240));
    std::optional<bool> started;
    ASSERT_TRUE(recorder.startSessionWithDevice(camera, {aggregate}, [&](bool ok) { started = ok; }));
    ASSERT_EQ(started, true);
    EXPECT_EQ(loopbacksReading(kMicrophone), 1);

    recorder.resetSession();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(loopbacksReading(kMicrophone), 0);
    center.resetAudioConfig();
}

} // namespace app
