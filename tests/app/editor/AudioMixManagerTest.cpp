#include "app/editor/AudioMixManager.h"

#include "platform/media/AudioFileReader.h"
#include "tests/support/Files.h"
#include "tests/support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::AudioMixManager;
using platform::media::AudioFileReader;
using platform::media::AudioTrackInfo;

constexpr int kRate = 44100;

// One stretch of sound in a decoded file, in seconds.
struct Sounding
{
    double begin = 0;
    double end = 0;
};

// The stretches louder than silence, found in 5 ms windows: a tone starts or
// stops within one window of where it was laid.
std::vector<Sounding> soundingStretches(const std::vector<float>& samples, int channels, int rate)
{
    const size_t window = size_t(rate) / 200;
    const size_t frames = samples.size() / size_t(channels);
    std::vector<Sounding> stretches;
    bool sounding = false;
    for (size_t start = 0; start + window <= frames; start += window) {
        double sum = 0;
        for (size_t f = start; f < start + window; ++f)
            sum += double(samples[f * size_t(channels)]) * samples[f * size_t(channels)];
        const bool loud = std::sqrt(sum / double(window)) > 0.05;
        const double at = double(start) / rate;
        if (loud && !sounding)
            stretches.push_back({at, at});
        if (loud)
            stretches.back().end = at + double(window) / rate;
        sounding = loud;
    }
    return stretches;
}

void expectStretches(const std::vector<Sounding>& actual, const std::vector<Sounding>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].begin, expected[i].begin, 0.01) << "stretch " << i;
        EXPECT_NEAR(actual[i].end, expected[i].end, 0.01) << "stretch " << i;
    }
}

class AudioMixManagerTest : public ::testing::Test
{
protected:
    QString tone(const QString& name, double seconds, int frequency = 440)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i",
                                       QString("sine=frequency=%1:sample_rate=%2:duration=%3")
                                           .arg(frequency)
                                           .arg(kRate)
                                           .arg(seconds),
                                       "-af", "volume=4", "-ac", "2", path}));
        return path;
    }

    // Exports and waits for the answer on the main queue.
    std::optional<platform::Error> exportMix(const std::shared_ptr<AudioMixManager>& mixer)
    {
        bool answered = false;
        QString answeredPath;
        std::optional<platform::Error> answeredError;
        mixer->exportWithBlock([&](const QString& path, const std::optional<platform::Error>& error) {
            answered = true;
            answeredPath = path;
            answeredError = error;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
        EXPECT_EQ(answeredPath, mixer->audioPath());
        return answeredError;
    }

    std::vector<Sounding> decodedStretches(const QString& path, AudioTrackInfo* info)
    {
        std::vector<float> samples;
        platform::Error error;
        EXPECT_TRUE(AudioFileReader::readAll(path, kRate, 1, samples, info, &error)) << error.message().toStdString();
        return soundingStretches(samples, 1, kRate);
    }

    QTemporaryDir dir;
};

TEST_F(AudioMixManagerTest, SegmentsKeepTheirTimesAndExactLengthsWithSilenceBetween)
{
    const QString first = tone("seg1.wav", 1.0);
    const QString second = tone("seg2.wav", 3.8);
    const QString third = tone("seg3.wav", 1.0);
    auto mixer = AudioMixManager::initWithAudioPath(dir.filePath("seg1-final.m4a"));
    mixer->addAudioTrackWithFile(first, 0.5, 1.0);
    // Asked for longer than it is: the segment gives its own 3.8 s.
    mixer->addAudioTrackWithFile(second, 2.0, 5.0);
    // Asked for less than it holds: cut to the request.
    mixer->addAudioTrackWithFile(third, 6.5, 0.25);

    ASSERT_FALSE(exportMix(mixer));
    AudioTrackInfo info;
    const std::vector<Sounding> stretches = decodedStretches(mixer->audioPath(), &info);
    EXPECT_EQ(info.codecName, "aac");
    EXPECT_TRUE(info.containerName.contains("m4a")) << info.containerName.toStdString();
    expectStretches(stretches, {{0.5, 1.5}, {2.0, 5.8}, {6.5, 6.75}});
}

TEST_F(AudioMixManagerTest, AnInsertionPushesLaterSoundBackAndSplitsWhatItLandsIn)
{
    const QString longTone = tone("long.wav", 3.0);
    const QString shortTone = tone("short.wav", 1.0, 880);
    auto mixer = AudioMixManager::initWithAudioPath(dir.filePath("mix.m4a"));
    mixer->addAudioTrackWithFile(longTone, 0.0);
    mixer->addAudioTrackWithFile(QString(), 1.0, 0.5); // silence inside the long tone
    mixer->addAudioTrackWithFile(shortTone, 5.0);      // past the end: a gap first
    EXPECT_EQ(mixer->trackLength(), 60000);

    ASSERT_FALSE(exportMix(mixer));
    expectStretches(decodedStretches(mixer->audioPath(), nullptr), {{0.0, 1.0}, {1.5, 3.5}, {5.0, 6.0}});
}

TEST_F(AudioMixManagerTest, FilesWithoutSoundAddNothing)
{
    const QString silentMovie = dir.filePath("picture.mp4");
    ASSERT_TRUE(vdtest::makeMedia(silentMovie, {.seconds = 1.0}));
    auto mixer = AudioMixManager::initWithAudioPath(dir.filePath("mix.m4a"));
    mixer->addAudioTrackWithFile(silentMovie, 0.0, 1.0);
    mixer->addAudioTrackWithFile(dir.filePath("missing.wav"), 0.0, 1.0);
    EXPECT_EQ(mixer->trackLength(), 0);

    // Nothing laid down is a failure, not an empty file reported as made.
    EXPECT_TRUE(exportMix(mixer));
    EXPECT_FALSE(QFile::exists(mixer->audioPath()));
}

TEST_F(AudioMixManagerTest, AnOldOutputIsReplacedOnlyByAFinishedOne)
{
    const QString output = dir.filePath("seg1-final.m4a");
    ASSERT_TRUE(vdtest::writeFile(output, "old"));

    auto failing = AudioMixManager::initWithAudioPath(output);
    EXPECT_TRUE(exportMix(failing));
    EXPECT_EQ(vdtest::readFile(output), "old");

    auto mixer = AudioMixManager::initWithAudioPath(output);
    mixer->addAudioTrackWithFile(tone("seg1.wav", 0.5), 0.0, 0.5);
    ASSERT_FALSE(exportMix(mixer));
    AudioTrackInfo info;
    decodedStretches(output, &info);
    EXPECT_NEAR(info.duration, 0.5, 0.05);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter("replacing").size(), 0);
}

} // namespace
