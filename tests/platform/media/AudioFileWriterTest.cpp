#include "platform/media/AudioFileWriter.h"
#include "platform/media/AudioFileReader.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/TempHome.h"
#include "support/ToneAnalysis.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::media;
using vdtest::ToneAnalysis;

namespace {

struct FileCase
{
    AudioFileType type;
    const char* file;
    const char* codec; // as FFmpeg names it when reading back
    int sampleRate;
    int channels;
    double frequencyTolerance;
};

// Names the case in test listings by its file.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.file;
}

class AudioFileWriterTest : public vdtest::TempHomeTest, public ::testing::WithParamInterface<FileCase>
{
};

} // namespace

// Writes one second of a 1 kHz tone in the test's file type and reads it back.
TEST_P(AudioFileWriterTest, WritesAFileFFmpegReadsBackWithTheTone)
{
    const FileCase c = GetParam();
    const QString path = home.filePath(QString::fromLatin1(c.file));
    // 48 kHz mono input: every kind converts rate and channels.
    const std::vector<float> tone = ToneAnalysis::sine(1000.0, 0.5, 48000, 1, 1.0);
    AudioFileWriter writer;
    platform::Error error;
    ASSERT_TRUE(writer.open(path, {c.type}, 48000, 1, &error)) << error.message().toStdString();
    // Uneven pieces, as a recording delivers them.
    for (size_t at = 0; at < tone.size(); at += 777)
        ASSERT_TRUE(writer.write(tone.data() + at, std::min<size_t>(777, tone.size() - at), &error));
    EXPECT_NEAR(writer.duration(), 1.0, 1e-9);
    ASSERT_TRUE(writer.finish(&error)) << error.message().toStdString();
    EXPECT_FALSE(writer.isOpen());

    std::vector<float> samples;
    AudioTrackInfo info;
    ASSERT_TRUE(AudioFileReader::readAll(path, 0, 0, samples, &info, &error))
        << error.message().toStdString();
    EXPECT_EQ(info.codecName, QString::fromLatin1(c.codec));
    EXPECT_EQ(info.sampleRate, c.sampleRate);
    EXPECT_EQ(info.channels, c.channels);
    const double seconds = double(samples.size()) / c.channels / c.sampleRate;
    EXPECT_NEAR(seconds, 1.0, 0.1);
    // Leave out the encoder's start-up and tail.
    std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                              samples.end() - long(samples.size() / 4));
    EXPECT_NEAR(ToneAnalysis::frequency(middle, c.channels, c.sampleRate), 1000.0, c.frequencyTolerance);
    // A speech codec keeps the tone, not its exact level.
    if (c.type != AudioFileType::AMR) {
        EXPECT_NEAR(ToneAnalysis::rms(middle, c.channels, c.channels - 1), 0.5 / std::sqrt(2.0), 0.03);
    } else {
        EXPECT_GT(ToneAnalysis::rms(middle, 1), 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AudioFileWriterTest,
                         ::testing::Values(FileCase{AudioFileType::M4A, "a.m4a", "aac", 44100, 2, 3.0},
                                           FileCase{AudioFileType::MP3, "a.mp3", "mp3", 44100, 2, 3.0},
                                           FileCase{AudioFileType::WAV, "a.wav", "pcm_s16le", 44100, 2, 3.0},
                                           FileCase{AudioFileType::CAF, "a.caf", "pcm_s16le", 44100, 2, 3.0},
                                           FileCase{AudioFileType::AMR, "a.amr", "amr_nb", 8000, 1, 20.0}),
                         [](const auto& info) { return std::string(info.param.file).substr(2); });

class AudioFileErrorsTest : public vdtest::TempHomeTest
{
};

TEST_F(AudioFileErrorsTest, UnwritablePathIsAnErrorAndAnUnfinishedFileIsRemoved)
{
    AudioFileWriter writer;
    platform::Error error;
    EXPECT_FALSE(writer.open(home.filePath("no/such/folder/a.m4a"), {}, 44100, 2, &error));
    EXPECT_EQ(error.domain, AudioFileWriter::kErrorDomain);
    EXPECT_FALSE(writer.write(nullptr, 0));
    EXPECT_FALSE(writer.finish());

    const QString path = home.filePath("unfinished.m4a");
    {
        AudioFileWriter dropped;
        ASSERT_TRUE(dropped.open(path, {}, 44100, 2));
        const auto tone = ToneAnalysis::sine(440, 0.5, 44100, 2, 0.2);
        ASSERT_TRUE(dropped.write(tone.data(), tone.size() / 2));
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AudioFileErrorsTest, ReaderRejectsMissingFilesAndFilesWithoutSound)
{
    AudioFileReader reader;
    platform::Error error;
    EXPECT_FALSE(reader.open(home.filePath("missing.wav"), 0, 0, &error));
    EXPECT_EQ(error.domain, AudioFileReader::kErrorDomain);

    const QString silentMovie = home.filePath("picture.mp4");
    ASSERT_TRUE(vdtest::makeMedia(silentMovie, {.seconds = 0.5}));
    error = {};
    EXPECT_FALSE(reader.open(silentMovie, 0, 0, &error));
    EXPECT_TRUE(error.message().contains(QStringLiteral("no sound track")));

    const QString junk = home.filePath("junk.m4a");
    ASSERT_TRUE(vdtest::writeFile(junk, "not a sound file at all"));
    EXPECT_FALSE(reader.open(junk));
}

TEST_F(AudioFileErrorsTest, ReaderTakesTheSoundOfAMovieAndConvertsIt)
{
    const QString movie = home.filePath("tone.mp4");
    ASSERT_TRUE(vdtest::makeMedia(
        movie, {.seconds = 1.0, .audioFrequency = 600, .sampleRate = 48000, .channels = 1}));
    std::vector<float> samples;
    AudioTrackInfo info;
    ASSERT_TRUE(AudioFileReader::readAll(movie, 22050, 2, samples, &info));
    EXPECT_EQ(info.sampleRate, 48000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_NEAR(info.duration, 1.0, 0.1);
    EXPECT_NEAR(double(samples.size()) / 2 / 22050, 1.0, 0.1);
    EXPECT_NEAR(ToneAnalysis::frequency(samples, 2, 22050, 1), 600.0, 5.0);
}

TEST_F(AudioFileErrorsTest, InputInTheFileFormatKeepsItsLength)
{
    const QString path = home.filePath("same.m4a");
    const auto tone = ToneAnalysis::sine(440, 0.5, 44100, 2, 1.0);
    AudioFileWriter writer;
    ASSERT_TRUE(writer.open(path, {}, 44100, 2));
    for (size_t at = 0; at < tone.size(); at += 1764)
        ASSERT_TRUE(writer.write(tone.data() + at, std::min<size_t>(1764, tone.size() - at) / 2));
    ASSERT_TRUE(writer.finish());
    std::vector<float> samples;
    ASSERT_TRUE(AudioFileReader::readAll(path, 0, 0, samples));
    EXPECT_NEAR(double(samples.size()) / 2 / 44100, 1.0, 0.05);
}
