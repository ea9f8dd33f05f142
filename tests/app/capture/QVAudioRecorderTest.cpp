#include "app/capture/QVAudioRecorder.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/RecordingMarker.h"
#include "platform/audio/AudioStream.h"
#include "platform/media/AudioFileReader.h"

#include "support/FolderSnapshot.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace app {

using vdtest::ToneAnalysis;

namespace {

class QVAudioRecorderTest : public vdtest::SoundServerTest
{
protected:
    struct Result
    {
        bool done = false;
        QUrl url;
        std::optional<platform::Error> error;
    };

    // Builds a session on a source and waits for its first levels.
    void startSession(QVAudioRecorder& recorder, const QString& uid)
    {
        const auto device = AudioCaptureDevice::deviceWithUniqueID(uid);
        ASSERT_TRUE(device.has_value());
        // The recorder keeps the handler for the session it builds after each
        // recording: it may only touch what outlives the recorder.
        sessionStarts = 0;
        ASSERT_TRUE(recorder.startSessionWithAudio(device, [this](bool ok) { sessionStarts += ok; }));
        EXPECT_EQ(sessionStarts, 1);
        EXPECT_TRUE(recorder.isRunning());
        EXPECT_EQ(recorder.audioChannelCount(), 2u);
    }

    QVAudioRecorder::FinishedHander collect(Result& result)
    {
        return [&result](const QUrl& url, const std::optional<platform::Error>& error) {
            result = {true, url, error};
        };
    }

    int sessionStarts = 0;

    static std::vector<float> decode(const QUrl& url, platform::media::AudioTrackInfo* info)
    {
        std::vector<float> samples;
        platform::Error error;
        EXPECT_TRUE(platform::media::AudioFileReader::readAll(url.toLocalFile(), 0, 0, samples, info, &error))
            << error.message().toStdString();
        return samples;
    }
};

} // namespace

TEST_F(QVAudioRecorderTest, RecordsTheMicrophoneIntoAnM4AWithTheTone)
{
    QVAudioRecorder recorder;
    startSession(recorder, kMicrophone);
    // Each buffer's level is (dB + 100) / 2 of its two equal channels.
    std::vector<std::pair<double, float>> levels; // (rms of the live samples, level)
    recorder.setPowerHander([&](const QByteArray& samples, float level) {
        const auto* f = reinterpret_cast<const float*>(samples.constData());
        levels.emplace_back(ToneAnalysis::rms(std::vector<float>(f, f + samples.size() / sizeof(float)), 1),
                            level);
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return levels.size() > 5; }, 3000));
    double rms = 0;
    for (const auto& [bufferRms, level] : levels) {
        if (bufferRms > 0) {
            EXPECT_NEAR(level, (20 * std::log10(bufferRms) + 100) / 2, 0.5);
        }
        rms = std::max(rms, bufferRms);
    }
    EXPECT_GT(rms, 0.05);

    Result result;
    const QUrl url = QUrl::fromLocalFile(home.filePath("voice/take.m4a"));
    EXPECT_DOUBLE_EQ(recorder.duration(), 0.0);
    // The test source delivers its sound in blocks of seconds: a length
    // limit ends the recording at an exact length.
    recorder.setMaxRecordedDuration(1.0);
    recorder.startRecordWithURL(url, collect(result));
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(SnapwellModel::shareModel().stampAudioUrl(), url);
    ASSERT_TRUE(vdtest::waitUntil([&] { return result.done; }, 6000));
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.url, url);
    EXPECT_EQ(QDir(home.filePath("voice")).entryList(QDir::Files | QDir::Hidden), QStringList{"take.m4a"});
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.isRunning()) << "the session is built again for the levels";
    EXPECT_EQ(sessionStarts, 2);

    platform::media::AudioTrackInfo info;
    const std::vector<float> samples = decode(url, &info);
    EXPECT_EQ(info.codecName, QStringLiteral("aac"));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_NEAR(double(samples.size()) / 2 / 44100, 1.0, 0.03);
    const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                    samples.end() - long(samples.size() / 4));
    EXPECT_NEAR(ToneAnalysis::frequency(middle, 2, 44100, 1), 440.0, 5.0);
    EXPECT_NEAR(ToneAnalysis::rms(middle, 2, 0), rms, rms * 0.15);
}

TEST_F(QVAudioRecorderTest, PauseLeavesOutTheTimeBetween)
{
    QVAudioRecorder recorder;
    startSession(recorder, kMicrophone);
    int buffers = 0;
    recorder.setPowerHander([&](const QByteArray&, float) { ++buffers; });
    Result result;
    const QUrl url = QUrl::fromLocalFile(home.filePath("paused.m4a"));
    // An earlier take at that place stays until the new one is complete.
    ASSERT_TRUE(vdtest::writeFile(url.toLocalFile(), "an earlier take"));
    QElapsedTimer clock;
    clock.start();
    recorder.startRecordWithURL(url, collect(result));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder.duration() > 0; }, 4000));
    recorder.pauseRecording();
    EXPECT_TRUE(recorder.isPaused());
    EXPECT_EQ(vdtest::readFile(url.toLocalFile()), "an earlier take");
    // A buffer under way as the pause came is still written: the length
    // settles once more sound has come and gone untouched.
    double atPause = -1.0;
    int heardAt = 0;
    ASSERT_TRUE(vdtest::waitUntil(
        [&] {
            if (recorder.duration() != atPause) {
                atPause = recorder.duration();
                heardAt = buffers;
            }
            return buffers > heardAt + 3;
        },
        4000));
    // Sound keeps coming while paused, and none of it is kept.
    const int before = buffers;
    ASSERT_TRUE(vdtest::waitUntil([&] { return buffers > before + 5; }, 4000));
    EXPECT_DOUBLE_EQ(recorder.duration(), atPause);
    recorder.setMaxRecordedDuration(atPause + 1.0);
    recorder.resumeRecording();
    EXPECT_FALSE(recorder.isPaused());
    ASSERT_TRUE(vdtest::waitUntil([&] { return result.done; }, 6000));
    platform::media::AudioTrackInfo info;
    const std::vector<float> samples = decode(url, &info);
    const double length = double(samples.size()) / 2 / 44100;
    EXPECT_NEAR(length, atPause + 1.0, 0.03);
    EXPECT_GT(clock.elapsed() / 1000.0, length + 1.0);
}

TEST_F(QVAudioRecorderTest, RecordsWhatIsPlayedIntoTheVirtualDevice)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    QVAudioRecorder recorder;
    startSession(recorder, AudioRoutingDevices::kVirtualDeviceUID);
    vdtest::TonePlayer player(AudioRoutingDevices::kVirtualDeviceUID);
    ASSERT_TRUE(player.start());
    Result result;
    const QUrl url = QUrl::fromLocalFile(home.filePath("computer.m4a"));
    vdtest::spin(200);
    recorder.startRecordWithURL(url, collect(result));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder.duration() >= 1.0; }, 4000));
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return result.done; }, 4000));
    player.stop();
    platform::media::AudioTrackInfo info;
    const std::vector<float> samples = decode(url, &info);
    const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                    samples.end() - long(samples.size() / 4));
    // The tone without the gaps a busy machine's sound server may leave.
    const std::vector<float> tone = ToneAnalysis::longestSoundingRun(middle, 2);
    ASSERT_GT(tone.size(), size_t(2 * 44100 / 5)) << "a fifth of a second of tone";
    EXPECT_NEAR(ToneAnalysis::frequency(tone, 2, 44100), 1000.0, 10.0);
    EXPECT_NEAR(ToneAnalysis::rms(tone, 2), 0.4 / std::sqrt(2.0), 0.05);
}

TEST_F(QVAudioRecorderTest, TheAggregateDeviceIsOfferedAndKeptOnlyWhileTheSessionReadsIt)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    // The routing centre that builds the aggregate device is the program's:
    // one an earlier test made hears of the new device a moment later.
    ASSERT_TRUE(vdtest::waitUntil([] { return AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    const QList<AudioCaptureDevice> offered = QVAudioRecorder::audioDevices();
    const auto aggregate = std::find_if(offered.begin(), offered.end(), [](const AudioCaptureDevice& d) {
        return d.uniqueID == AudioRoutingDevices::kAggregateUID;
    });
    ASSERT_NE(aggregate, offered.end());
    EXPECT_EQ(loopbacksReading(kMicrophone), 0);

    QVAudioRecorder recorder;
    sessionStarts = 0;
    ASSERT_TRUE(recorder.startSessionWithAudio(*aggregate, [this](bool ok) { sessionStarts += ok; }));
    EXPECT_EQ(sessionStarts, 1);
    EXPECT_EQ(loopbacksReading(kMicrophone), 1);

    recorder.stopSession();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(loopbacksReading(kMicrophone), 0);
    AutoAudioCenter::defaultCenter().resetAudioConfig();
}

TEST_F(QVAudioRecorderTest, DefaultFilesAreNamedByTimeAndNeverShared)
{
    QVAudioRecorder first, second;
    startSession(first, kMicrophone);
    startSession(second, kMicrophone);
    Result a, b;
    first.startRecordWithComplention(collect(a));
    second.startRecordWithComplention(collect(b));
    const QFileInfo fileA(first.outputURL().toLocalFile()), fileB(second.outputURL().toLocalFile());
    EXPECT_NE(fileA.fileName(), fileB.fileName());
    EXPECT_EQ(fileA.absolutePath(), QVAudioRecorder::audioCachePath());
    EXPECT_TRUE(QVAudioRecorder::audioCachePath().endsWith(QStringLiteral("/Vidlark Dedudo/Cache Files")));
    EXPECT_TRUE(fileA.completeBaseName().contains(QRegularExpression(QStringLiteral("^\\d{14}(-\\d+)?$"))))
        << fileA.fileName().toStdString();
    EXPECT_EQ(fileA.suffix(), QStringLiteral("m4a"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return first.duration() >= 0.3 && second.duration() >= 0.3; }, 4000));
    first.stopRecording();
    second.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return a.done && b.done; }, 4000));
    EXPECT_TRUE(QFileInfo::exists(fileA.filePath()) && QFileInfo::exists(fileB.filePath()));

    // A recorder that goes away during a recording finishes its file.
    const QUrl kept = QUrl::fromLocalFile(home.filePath("kept.m4a"));
    {
        QVAudioRecorder dropped;
        startSession(dropped, kMicrophone);
        dropped.startRecordWithURL(kept, nullptr);
        ASSERT_TRUE(vdtest::waitUntil([&] { return dropped.duration() >= 0.3; }, 4000));
    }
    platform::media::AudioTrackInfo info;
    EXPECT_FALSE(decode(kept, &info).empty());
}

// Only the home window's recordings leave a marker while they run, naming
// the file written to (a stand-in while an earlier take keeps its place);
// a voice-over, which belongs to its project, leaves none. Every clean stop
// gives one regular M4A, its index before its sound, and no marker.
TEST_F(QVAudioRecorderTest, OnlyTheHomeWindowsRecordingsLeaveAMarkerAndACleanStopIsARegularFile)
{
    const struct
    {
        const char* name;
        bool recoverable;
        QString url; // empty: a fresh file of the audio cache folder
        bool standIn;
    } cases[] = {
        {"the home window's recording", true, {}, false},
        {"the home window's recording over an earlier take", true, home.filePath("kept/take.m4a"), true},
        {"a project's voice-over", false, home.filePath("project/voice.m4a"), false},
    };
    ASSERT_TRUE(vdtest::writeFile(home.filePath("kept/take.m4a"), "an earlier take"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVAudioRecorder recorder;
        startSession(recorder, kMicrophone);
        recorder.setRecoverable(c.recoverable);
        recorder.setMaxRecordedDuration(1.0);
        Result result;
        recorder.startRecordWithURL(c.url.isEmpty() ? QUrl() : QUrl::fromLocalFile(c.url), collect(result));
        ASSERT_TRUE(recorder.isRecording());
        const QString path = recorder.outputURL().toLocalFile();
        const QList<RecordingMarker> markers = RecordingMarker::leftBehind();
        ASSERT_EQ(markers.size(), c.recoverable ? 1 : 0);
        if (c.recoverable) {
            const RecordingMarker::Files files = markers.first().files();
            EXPECT_TRUE(files.isSoundRecording());
            EXPECT_EQ(files.sound == path, !c.standIn) << files.sound.toStdString();
            EXPECT_TRUE(QFileInfo::exists(files.sound)) << "the file the recording is written to";
        }
        ASSERT_TRUE(vdtest::waitUntil([&] { return result.done; }, 6000));
        EXPECT_FALSE(result.error) << result.error->message().toStdString();
        EXPECT_TRUE(RecordingMarker::leftBehind().isEmpty()) << "handed on: nothing to recover";

        const QStringList boxes = vdtest::topLevelBoxes(path);
        EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();
        EXPECT_GE(boxes.indexOf("moov"), 0) << boxes.join(' ').toStdString();
        EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
        const vdtest::DecodedStream sound = vdtest::decodeStream(path, vdtest::StreamKind::Sound);
        EXPECT_EQ(sound.errors, QString());
        EXPECT_NEAR(sound.seconds, 1.0, 0.05);
    }
}

TEST_F(QVAudioRecorderTest, RefusalsAndFailuresAreReported)
{
    int previous = -1;
    bool started = true;
    QVAudioRecorder recorder;
    ASSERT_TRUE(recorder.startSessionWithAudio(AudioCaptureDevice::deviceWithUniqueID(kMicrophone),
                                               [&](bool ok) { previous = ok; }));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(recorder.startSessionWithAudio(std::nullopt, [](bool) { FAIL() << "not stored"; }));
    EXPECT_EQ(previous, 0) << "the previous handler hears the refusal";

    AudioCaptureDevice gone{QStringLiteral("vd_gone"), QStringLiteral("Gone"), 0, QStringLiteral("vd_gone")};
    EXPECT_FALSE(recorder.startSessionWithAudio(gone, [&](bool ok) { started = ok; }));
    EXPECT_FALSE(started);
    EXPECT_EQ(recorder.audioChannelCount(), 0u);

    Result result;
    QFile blocker(home.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    recorder.startRecordWithURL(QUrl::fromLocalFile(home.filePath("file/under/a/file.m4a")), collect(result));
    ASSERT_TRUE(vdtest::waitUntil([&] { return result.done; }, 2000));
    EXPECT_TRUE(result.error.has_value());
    EXPECT_FALSE(recorder.isRecording());
}

TEST_F(QVAudioRecorderTest, ARecordingThatCannotTakeItsPlaceIsReported)
{
    QVAudioRecorder recorder;
    startSession(recorder, kMicrophone);
    Result result;
    const QString folder = home.filePath("takes");
    const QString path = folder + "/take.m4a";
    recorder.startRecordWithURL(QUrl::fromLocalFile(path), collect(result));
    ASSERT_TRUE(recorder.isRecording());
    // Meanwhile a folder of that name turns up where the file would go.
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(vdtest::writeFile(path + "/inside.txt", "inside"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder.duration() > 0.2; }, 4000));
    recorder.stopRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return result.done; }, 4000));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, EISDIR) << result.error->message().toStdString();
    EXPECT_EQ(
        vdtest::folderSnapshot(folder),
        (std::map<std::string, std::string>{{"take.m4a", "<folder>"}, {"take.m4a/inside.txt", "inside"}}))
        << "the recording is not left beside it";
}

TEST_F(QVAudioRecorderTest, ChannelVolumesAndEnabling)
{
    QVAudioRecorder recorder;
    EXPECT_EQ(recorder.audioChannelCount(), 0u);
    startSession(recorder, kMicrophone);
    recorder.setVolume(1.5f, 0);
    EXPECT_FLOAT_EQ(recorder.volumeForChannel(0), 1.0f);
    recorder.setVolume(-0.2f, 1);
    EXPECT_FLOAT_EQ(recorder.volumeForChannel(1), 0.0f);
    EXPECT_FLOAT_EQ(recorder.volumeForChannel(2), 0.0f);
    EXPECT_FALSE(recorder.enabledForChannel(2)) << "index equal to the count is no channel";
    recorder.setEnabled(false);
    EXPECT_FALSE(recorder.enabledForChannel(0));
    EXPECT_FALSE(recorder.enabledForChannel(1));

    // With every channel off, the level is 0.
    std::vector<float> levels;
    recorder.setPowerHander([&](const QByteArray&, float level) { levels.push_back(level); });
    vdtest::spin(100);
    levels.clear();
    ASSERT_TRUE(vdtest::waitUntil([&] { return levels.size() > 3; }, 3000));
    EXPECT_EQ(levels.back(), 0.0f);
}

TEST(QVAudioRecorderLevelTest, LevelFormula)
{
    using Channel = QVAudioRecorder::ChannelLevel;
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        QList<Channel> channels;
        float level;
    } cases[] = {
        {"one channel at -20 dB", {{true, 1.0f, -20.0f}}, 40.0f},
        {"one channel at 0 dB", {{true, 1.0f, 0.0f}}, 50.0f},
        {"two channels", {{true, 1.0f, -20.0f}, {true, 1.0f, -40.0f}}, 35.0f},
        {"silence", {{true, 1.0f, -100.0f}}, 0.0f},
        {"disabled channels count for nothing", {{false, 1.0f, -20.0f}, {true, 1.0f, -20.0f}}, 40.0f},
        {"volume 0.01 or less counts for nothing", {{true, 0.01f, -20.0f}}, 0.0f},
        {"no channels", {}, 0.0f},
        {"minus infinity", {{true, 1.0f, -inf}}, 0.0f},
        {"beyond 500", {{true, 1.0f, 2000.0f}}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(QVAudioRecorder::levelForChannels(c.channels), c.level);
    }
}

} // namespace app
