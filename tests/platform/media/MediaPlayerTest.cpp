#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaPlayer.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using platform::media::MediaPlayer;
using platform::media::PixelBufferPtr;

namespace {

constexpr int kCounterBits = 8;
constexpr int kCounterBitWidth = 20;
constexpr double kCounterRate = 25;

// Runs the ffmpeg program; false (with its output printed) when it fails.
bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    const bool ok = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                    ffmpeg.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << ffmpeg.readAll().toStdString();
    return ok;
}

// A movie whose every picture shows its own number as a row of blocks, one
// bit each (white: set), key frames once a second, B-frames between.
bool makeCounterMovie(const QString& path, double seconds, const QStringList& extra = {})
{
    const QString pattern =
        QStringLiteral("color=c=black:s=%1x96:r=%2:d=%3,format=gray,"
                       "geq=lum='255*mod(floor(N/pow(2\\,floor(X/%4)))\\,2)'")
            .arg(kCounterBits * kCounterBitWidth)
            .arg(kCounterRate)
            .arg(seconds)
            .arg(kCounterBitWidth);
    return runFfmpeg(QStringList{"-f", "lavfi", "-i", pattern} + extra +
                     QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g",
                                 QString::number(kCounterRate), "-bf", "2", "-sc_threshold", "0", path});
}

// The number a counter picture shows; -1 for no picture.
int counterNumber(const PixelBufferPtr& picture)
{
    if (!picture)
        return -1;
    const QImage image = picture->toImage();
    int number = 0;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        const int x = (bit * kCounterBitWidth + kCounterBitWidth / 2) * image.width() /
                      (kCounterBits * kCounterBitWidth);
        if (qGreen(image.pixel(x, image.height() / 2)) > 128)
            number |= 1 << bit;
    }
    return number;
}

class MediaPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(makeCounterMovie(fixture("counter.mp4"), 4));
        ASSERT_TRUE(makeCounterMovie(fixture("short.mp4"), 1));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString fixture(const QString& name) { return folder->filePath(name); }

    // The picture the player shows at its current time, once one is there.
    static int shownNumber(MediaPlayer& player)
    {
        PixelBufferPtr picture;
        vdtest::waitUntil([&] { return bool(picture = player.copyPixelBufferForItemTime(player.currentTime())); });
        return counterNumber(picture);
    }

    static bool seekAndWait(MediaPlayer& player, double time, double before, double after)
    {
        bool done = false, finished = false;
        player.seek(time, before, after, [&](bool f) {
            done = true;
            finished = f;
        });
        return vdtest::waitUntil([&] { return done; }) && finished;
    }

    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(MediaPlayerTest, DescribesAMovieAndShowsItsFirstPictureAtTheOutputSize)
{
    MediaPlayer player(fixture("counter.mp4"));
    ASSERT_EQ(player.status(), MediaPlayer::Status::ReadyToPlay) << player.error().message().toStdString();
    EXPECT_TRUE(player.error().message().isEmpty());
    EXPECT_TRUE(player.hasVideo());
    EXPECT_FALSE(player.hasAudio());
    EXPECT_EQ(player.naturalSize(), QSize(160, 96));
    EXPECT_NEAR(player.nominalFrameRate(), 25, 0.01);
    EXPECT_NEAR(player.duration(), 4, 0.05);
    EXPECT_EQ(player.rate(), 0);
    EXPECT_EQ(player.currentTime(), 0);

    EXPECT_EQ(shownNumber(player), 0);
    player.setVideoOutputSize({80, 48});
    PixelBufferPtr scaled;
    ASSERT_TRUE(vdtest::waitUntil([&] {
        scaled = player.hasNewPixelBufferForItemTime(0) ? player.copyPixelBufferForItemTime(0) : nullptr;
        return scaled && scaled->size() == QSize(80, 48);
    }));
    EXPECT_EQ(scaled->pixelFormat(), platform::media::PixelFormat::BGRA32);
    EXPECT_EQ(counterNumber(scaled), 0);
    EXPECT_FALSE(player.hasNewPixelBufferForItemTime(0));
}

TEST_F(MediaPlayerTest, RefusesFilesOutsideItsFamilies)
{
    const QString mkv = fixture("refused.mkv");
    ASSERT_TRUE(vdtest::makeMedia(mkv, {.seconds = 1}));
    const QString text = fixture("text.mp4");
    vdtest::writeFile(text, QByteArray("not a movie at all\n").repeated(40));
    for (const QString& path : {mkv, text, fixture("missing.mp4")}) {
        SCOPED_TRACE(path.toStdString());
        MediaPlayer player(path);
        EXPECT_EQ(player.status(), MediaPlayer::Status::Failed);
        EXPECT_FALSE(player.error().message().isEmpty());
        EXPECT_TRUE(std::isnan(player.currentTime()));
        EXPECT_EQ(player.copyPixelBufferForItemTime(0), nullptr);
    }
}

TEST_F(MediaPlayerTest, ExactSeeksShowThePictureAtTheTimeOthersTheKeyFrameBefore)
{
    MediaPlayer player(fixture("counter.mp4"));
    struct Case
    {
        double time;
        double tolerance;
        int picture;
        double landed;
    };
    const Case cases[] = {
        {1.9, 0, 47, 1.9},                             // 1.9 s lies within picture 47 (1.88 s)
        {3.0, 0, 75, 3.0},                             // a key frame itself
        {0.5, 0, 12, 0.5},                             // backwards
        {2.7, MediaPlayer::kDefaultTolerance, 50, 2.0}, // the key frame at 2 s
        {3.99, 0, 99, 3.99},                            // the last picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ASSERT_TRUE(seekAndWait(player, c.time, c.tolerance, c.tolerance));
        EXPECT_NEAR(player.currentTime(), c.landed, 1e-6);
        double shownAt = -1;
        EXPECT_EQ(counterNumber(player.copyPixelBufferForItemTime(player.currentTime(), &shownAt)), c.picture);
        EXPECT_NEAR(shownAt, c.picture / kCounterRate, 1e-3);
    }
}

TEST_F(MediaPlayerTest, ALaterSeekReplacesAnEarlierOne)
{
    MediaPlayer player(fixture("counter.mp4"));
    std::vector<bool> results;
    player.seek(1.0, 0, 0, [&](bool finished) { results.push_back(finished); });
    player.seek(2.0, 0, 0, [&](bool finished) { results.push_back(finished); });
    ASSERT_TRUE(vdtest::waitUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(shownNumber(player), 50);
}

TEST_F(MediaPlayerTest, PlaysToTheEndOnceAndStopsThere)
{
    MediaPlayer player(fixture("short.mp4"));
    int ends = 0;
    const void* sender = nullptr;
    const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
        MediaPlayer::kDidPlayToEndTimeNotification, nullptr, [&](const platform::Notification& n) {
            ++ends;
            sender = n.object;
        });
    QElapsedTimer timer;
    timer.start();
    player.setRate(1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return ends > 0; }, 4000));
    EXPECT_NEAR(timer.elapsed() / 1000.0, 1.0, 0.25);
    vdtest::spin(200);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sender, &player);
    EXPECT_EQ(player.rate(), 0);
    EXPECT_NEAR(player.currentTime(), player.duration(), 1e-6);
    EXPECT_EQ(shownNumber(player), 24);
}

} // namespace
