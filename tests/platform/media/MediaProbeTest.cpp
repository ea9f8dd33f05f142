#include "platform/media/MediaAsset.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaProbe.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

using platform::media::MediaAsset;
using platform::media::MediaPlayer;
using platform::media::MediaProbe;
using platform::media::MediaTrackInfo;
using platform::media::PixelBufferPtr;
using vdtest::CounterMovie;
using vdtest::runFfmpeg;

namespace {

class MediaProbeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // A counter movie of `seconds`, with tags.
    QString movie(const QString& name, double seconds) const
    {
        const QString file = path(name);
        EXPECT_TRUE(CounterMovie::make(file, seconds,
                                       {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-shortest",
                                        "-c:a", "aac", "-metadata", "title=Counting", "-metadata",
                                        "artist=The Counter", "-metadata", "album=Numbers"}));
        return file;
    }

    QTemporaryDir folder;
};

void expectSameTracks(const QList<MediaTrackInfo>& probed, const QList<MediaTrackInfo>& opened)
{
    ASSERT_EQ(probed.size(), opened.size());
    for (int i = 0; i < probed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probed[i].streamIndex, opened[i].streamIndex);
        EXPECT_EQ(probed[i].mediaType, opened[i].mediaType);
        EXPECT_EQ(probed[i].codecName, opened[i].codecName);
        EXPECT_EQ(probed[i].size, opened[i].size);
        EXPECT_EQ(probed[i].preferredTransform, opened[i].preferredTransform);
        EXPECT_EQ(probed[i].frameRate, opened[i].frameRate);
        EXPECT_EQ(probed[i].frameCount, opened[i].frameCount);
        EXPECT_EQ(probed[i].channels, opened[i].channels);
        EXPECT_EQ(probed[i].sampleRate, opened[i].sampleRate);
        EXPECT_EQ(probed[i].duration, opened[i].duration);
    }
}

TEST_F(MediaProbeTest, ReadsWhatOpeningTheAssetReadsAndTheTags)
{
    const QString file = movie("tagged.mp4", 2);
    const auto probed = MediaProbe::probe(file);
    ASSERT_TRUE(probed);
    const std::optional<MediaAsset> opened = MediaAsset::open(file);
    ASSERT_TRUE(opened);
    EXPECT_EQ(probed->asset.path(), file);
    EXPECT_EQ(probed->asset.formatName(), opened->formatName());
    EXPECT_EQ(probed->asset.duration(), opened->duration());
    expectSameTracks(probed->asset.tracks(), opened->tracks());
    EXPECT_EQ(probed->asset.tracksWithMediaType(platform::media::MediaType::Video).size(), 1);
    EXPECT_EQ(probed->asset.tracksWithMediaType(platform::media::MediaType::Audio).size(), 1);
    EXPECT_EQ(probed->tags.title, "Counting");
    EXPECT_EQ(probed->tags.artist, "The Counter");
    EXPECT_EQ(probed->tags.albumName, "Numbers");
    EXPECT_TRUE(probed->tags.artwork.isNull());
}

TEST_F(MediaProbeTest, AnUnchangedFileIsReadOnceAndAChangedOneAgain)
{
    struct Change
    {
        const char* what;
        std::function<void(const QString& file)> make;
        double seconds; // after the change
    };
    const Change changes[] = {
        {"nothing", [](const QString&) {}, 2},
        {"written anew, longer",
         [](const QString& file) { ASSERT_TRUE(CounterMovie::make(file, 3)); }, 3},
        {"touched",
         [](const QString& file) {
             QFile touched(file);
             ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
             ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                             QFileDevice::FileModificationTime));
         },
         2},
        {"replaced by a copy with the same time",
         [](const QString& file) {
             struct stat original = {};
             ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &original), 0);
             const QString copy = file + ".copy";
             ASSERT_TRUE(vdtest::writeFile(copy, vdtest::readFile(file)));
             const timespec times[2] = {original.st_atim, original.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()), 0);
         },
         2},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const QString file = path(QStringLiteral("changing.mp4"));
        ASSERT_TRUE(CounterMovie::make(file, 2));
        const auto first = MediaProbe::probe(file);
        ASSERT_TRUE(first);
        change.make(file);
        const auto second = MediaProbe::probe(file);
        ASSERT_TRUE(second);
        EXPECT_EQ(first == second, std::string(change.what) == "nothing");
        EXPECT_NEAR(second->asset.duration(), change.seconds, 0.05);
        EXPECT_EQ(MediaProbe::probe(file), second) << "read once again, then remembered";
    }
}

TEST_F(MediaProbeTest, FilesThatCannotBeReadGiveNothingAndAreReadAgain)
{
    const QString file = path("later.mp4");
    const auto expectNothing = [&] {
        platform::Error error;
        EXPECT_FALSE(MediaProbe::probe(file, &error));
        EXPECT_EQ(error.domain, "MediaAsset");
        EXPECT_FALSE(MediaProbe::takeOpenedInput(file));
    };
    {
        SCOPED_TRACE("no file");
        expectNothing();
    }
    {
        SCOPED_TRACE("not a movie");
        ASSERT_TRUE(vdtest::writeFile(file, "not a movie"));
        expectNothing();
    }
    ASSERT_TRUE(CounterMovie::make(file, 1));
    const auto probed = MediaProbe::probe(file);
    ASSERT_TRUE(probed) << "a failure is not remembered";
    EXPECT_NEAR(probed->asset.duration(), 1, 0.05);
}

TEST_F(MediaProbeTest, ThePlayerTakesTheInputThatTheProbeOpenedOnceAndPlaysAsFromItsOwn)
{
    const QString file = movie("played.mp4", 3);
    ASSERT_TRUE(MediaProbe::probe(file));
    MediaPlayer handed(file);
    ASSERT_EQ(handed.status(), MediaPlayer::Status::ReadyToPlay) << handed.error().message().toStdString();
    EXPECT_FALSE(MediaProbe::takeOpenedInput(file)) << "the player took it";
    MediaPlayer own(file);
    ASSERT_EQ(own.status(), MediaPlayer::Status::ReadyToPlay);

    EXPECT_EQ(handed.duration(), own.duration());
    EXPECT_EQ(handed.naturalSize(), own.naturalSize());
    EXPECT_EQ(handed.nominalFrameRate(), own.nominalFrameRate());
    EXPECT_EQ(handed.hasAudio(), own.hasAudio());
    for (const double time : {0.0, 2.0}) {
        SCOPED_TRACE(time);
        for (MediaPlayer* player : {&handed, &own}) {
            bool done = false;
            player->seek(time, 0, 0, [&](bool) { done = true; });
            ASSERT_TRUE(vdtest::waitUntil([&] { return done; }));
        }
        PixelBufferPtr handedPicture, ownPicture;
        ASSERT_TRUE(vdtest::waitUntil([&] {
            return (handedPicture = handed.copyPixelBufferForItemTime(time)) &&
                   (ownPicture = own.copyPixelBufferForItemTime(time));
        }));
        EXPECT_EQ(CounterMovie::number(handedPicture), int(time * CounterMovie::kRate));
        EXPECT_EQ(CounterMovie::number(ownPicture), int(time * CounterMovie::kRate));
    }
}

TEST_F(MediaProbeTest, TheOpenedInputIsHeldUntilTheMainLoopTurnsAndOnlyForTheSameFile)
{
    const QString file = path("held.mp4");
    ASSERT_TRUE(CounterMovie::make(file, 1));
    ASSERT_TRUE(MediaProbe::probe(file));
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_FALSE(MediaProbe::takeOpenedInput(file)) << "let go once the main loop turned";

    ASSERT_TRUE(CounterMovie::make(file, 2));
    ASSERT_TRUE(MediaProbe::probe(file));
    ASSERT_TRUE(CounterMovie::make(file, 1));
    EXPECT_FALSE(MediaProbe::takeOpenedInput(file)) << "the file changed since";

    ASSERT_TRUE(MediaProbe::probe(file));
    EXPECT_FALSE(MediaProbe::takeOpenedInput(path("elsewhere.mp4")));
    const platform::media::InputFormatPtr input = MediaProbe::takeOpenedInput(file);
    ASSERT_TRUE(input);
    EXPECT_NEAR(double(input->duration) / AV_TIME_BASE, 1, 0.05);
    EXPECT_FALSE(MediaProbe::takeOpenedInput(file)) << "handed once";
}

} // namespace
