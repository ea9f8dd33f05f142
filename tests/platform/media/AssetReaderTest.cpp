#include "platform/media/AssetReader.h"
#include "platform/media/MediaAsset.h"

#include "support/Files.h"
#include "support/MediaFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using platform::media::AssetReader;
using platform::media::AssetReaderAudioSample;
using platform::media::AssetReaderVideoSample;

namespace {

class AssetReaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        vdtest::MediaSpec spec;
        spec.seconds = 2;
        spec.width = 160;
        spec.height = 96;
        spec.frameRate = 30;
        spec.audioFrequency = 1000;
        QString log;
        ASSERT_TRUE(vdtest::makeMedia(fixture("tone.mp4"), spec, &log)) << log.toStdString();
        ASSERT_TRUE(vdtest::makeMedia(fixture("tone.mkv"), spec, &log)) << log.toStdString();
        spec.seconds = 4;
        ASSERT_TRUE(vdtest::makeCutOffMovie(fixture("cut.mp4"), spec, 0.6, &log)) << log.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString fixture(const QString& name) { return folder->filePath(name); }

    static std::unique_ptr<AssetReader> readerWithOutputs(const QString& path, QSize size, int rate)
    {
        std::unique_ptr<AssetReader> reader = AssetReader::open(path);
        if (reader) {
            EXPECT_TRUE(reader->addVideoOutput(size));
            EXPECT_TRUE(reader->addAudioOutput(rate));
        }
        return reader;
    }

    static std::vector<AssetReaderVideoSample> allVideo(AssetReader& reader)
    {
        std::vector<AssetReaderVideoSample> samples;
        while (auto sample = reader.copyNextVideoSample())
            samples.push_back(std::move(*sample));
        return samples;
    }
    static std::vector<AssetReaderAudioSample> allAudio(AssetReader& reader)
    {
        std::vector<AssetReaderAudioSample> samples;
        while (auto sample = reader.copyNextAudioSample())
            samples.push_back(std::move(*sample));
        return samples;
    }

    // Checks that the pieces follow one another without gaps and answers
    // the length they cover.
    static double coveredSeconds(const std::vector<AssetReaderAudioSample>& samples, int rate)
    {
        double total = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            EXPECT_NEAR(samples[i].duration, double(samples[i].sampleCount()) / rate, 1e-9);
            if (i > 0) {
                EXPECT_NEAR(samples[i].presentationTime,
                            samples[i - 1].presentationTime + samples[i - 1].duration, 1e-6);
            }
            total += samples[i].duration;
        }
        return total;
    }

    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(AssetReaderTest, ReadsEveryPictureAndTheSoundForwardToTheEnd)
{
    std::unique_ptr<AssetReader> reader = readerWithOutputs(fixture("tone.mp4"), {}, 22050);
    ASSERT_TRUE(reader);
    EXPECT_NEAR(reader->duration(), 2, 0.05);
    ASSERT_TRUE(reader->videoTrack());
    EXPECT_EQ(reader->videoTrack()->size, QSize(160, 96));
    EXPECT_NEAR(reader->videoTrack()->frameRate, 30, 0.01);
    EXPECT_TRUE(reader->videoTrack()->preferredTransform.isIdentity());
    ASSERT_TRUE(reader->audioTrack());

    EXPECT_EQ(reader->status(), AssetReader::Status::Unknown);
    EXPECT_FALSE(reader->copyNextVideoSample()) << "nothing before reading";
    ASSERT_TRUE(reader->startReading());
    EXPECT_EQ(reader->status(), AssetReader::Status::Reading);

    const std::vector<AssetReaderVideoSample> pictures = allVideo(*reader);
    ASSERT_EQ(pictures.size(), 60u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_NEAR(pictures[i].presentationTime, double(i) / 30, 1e-3);
        EXPECT_NEAR(pictures[i].duration, 1.0 / 30, 1e-3);
        ASSERT_TRUE(pictures[i].pixelBuffer);
        EXPECT_EQ(pictures[i].pixelBuffer->pixelFormat(), platform::media::PixelFormat::BGRA32);
    }
    EXPECT_EQ(pictures[45].pixelBuffer->toImage(),
              platform::media::MediaAsset::imageAt(fixture("tone.mp4"), 1.5));
    EXPECT_EQ(reader->status(), AssetReader::Status::Reading) << "the sound is still to be read";

    const std::vector<AssetReaderAudioSample> sound = allAudio(*reader);
    ASSERT_FALSE(sound.empty());
    EXPECT_NEAR(sound.front().presentationTime, 0, 0.03);
    EXPECT_NEAR(coveredSeconds(sound, 22050), 2, 0.05);
    EXPECT_EQ(reader->status(), AssetReader::Status::Completed);
    EXPECT_FALSE(reader->copyNextVideoSample());
}

TEST_F(AssetReaderTest, ReadsOnlyTheTimeRangeAtTheOutputSize)
{
    std::unique_ptr<AssetReader> reader = readerWithOutputs(fixture("tone.mp4"), QSize(80, 48), 44100);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->setTimeRange(1.01, 0.5));
    ASSERT_TRUE(reader->startReading());
    EXPECT_FALSE(reader->setTimeRange(0, 1)) << "the range is fixed once reading";
    EXPECT_FALSE(reader->addVideoOutput({}));

    const std::vector<AssetReaderVideoSample> pictures = allVideo(*reader);
    ASSERT_FALSE(pictures.empty());
    EXPECT_NEAR(pictures.front().presentationTime, 1.0, 1e-3) << "the picture shown at the range's start";
    EXPECT_LT(pictures.back().presentationTime, 1.51);
    EXPECT_EQ(pictures.size(), 16u);
    EXPECT_EQ(pictures.front().pixelBuffer->size(), QSize(80, 48));

    const std::vector<AssetReaderAudioSample> sound = allAudio(*reader);
    ASSERT_FALSE(sound.empty());
    EXPECT_NEAR(sound.front().presentationTime, 1.01, 1e-4);
    EXPECT_NEAR(coveredSeconds(sound, 44100), 0.5, 1e-3);
    EXPECT_EQ(reader->status(), AssetReader::Status::Completed);
}

TEST_F(AssetReaderTest, CancelledReaderHandsOutNothingMore)
{
    std::unique_ptr<AssetReader> reader = readerWithOutputs(fixture("tone.mp4"), {}, 44100);
    ASSERT_TRUE(reader);
    reader->cancelReading();
    EXPECT_EQ(reader->status(), AssetReader::Status::Unknown) << "only a reading reader is cancelled";
    ASSERT_TRUE(reader->startReading());
    ASSERT_TRUE(reader->copyNextVideoSample());
    reader->cancelReading();
    EXPECT_EQ(reader->status(), AssetReader::Status::Cancelled);
    EXPECT_FALSE(reader->copyNextVideoSample());
    EXPECT_FALSE(reader->copyNextAudioSample());
    EXPECT_FALSE(reader->startReading());
}

TEST_F(AssetReaderTest, RefusesWhatItCannotRead)
{
    const QString text = fixture("notes.mov");
    ASSERT_TRUE(vdtest::writeFile(text, "not a movie at all\n"));
    const QString halfMovie = fixture("half.mp4");
    ASSERT_TRUE(QFile::copy(fixture("tone.mp4"), halfMovie));
    ASSERT_TRUE(QFile(halfMovie).resize(QFile(halfMovie).size() / 2));
    // A playlist naming an address: local files only, for the reader and the probe alike.
    const QString playlist = fixture("remote.m3u8");
    ASSERT_TRUE(vdtest::writeFile(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"
                                            "http://127.0.0.1:9/segment.ts\n#EXT-X-ENDLIST\n"));
    EXPECT_FALSE(platform::media::MediaAsset::open(playlist));
    for (const QString& path :
         {fixture("tone.mkv"), text, halfMovie, playlist, fixture("missing.mp4"), QString()}) {
        platform::Error error;
        EXPECT_FALSE(AssetReader::open(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.message().isEmpty()) << path.toStdString();
    }
}

TEST_F(AssetReaderTest, FileCutOrDeletedWhileReadingEndsCleanly)
{
    std::unique_ptr<AssetReader> cut = readerWithOutputs(fixture("cut.mp4"), {}, 44100);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(cut->startReading());
    const size_t cutPictures = allVideo(*cut).size();
    EXPECT_GT(cutPictures, 0u);
    EXPECT_LT(cutPictures, 120u);
    allAudio(*cut);
    EXPECT_TRUE(cut->status() == AssetReader::Status::Completed ||
                cut->status() == AssetReader::Status::Failed);

    const QString doomed = fixture("doomed.mp4");
    ASSERT_TRUE(QFile::copy(fixture("tone.mp4"), doomed));
    std::unique_ptr<AssetReader> reader = readerWithOutputs(doomed, {}, 44100);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->startReading());
    ASSERT_TRUE(reader->copyNextVideoSample());
    ASSERT_TRUE(reader->copyNextAudioSample());
    ASSERT_TRUE(QFile::remove(doomed));
    allVideo(*reader);
    allAudio(*reader);
    EXPECT_TRUE(reader->status() == AssetReader::Status::Completed ||
                reader->status() == AssetReader::Status::Failed);
}

} // namespace
