#include "platform/media/MediaPlayer.h"
#include "platform/audio/AudioStream.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaAsset.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "support/TimeFactor.h"
#include "support/ToneAnalysis.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

using platform::media::MediaPlayer;
using platform::media::PixelBufferPtr;

namespace {

using vdtest::CounterMovie;
using vdtest::runFfmpeg;
using vdtest::SpeakersMonitor;

class MediaPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(CounterMovie::make(fixture("counter.mp4"), 4));
        ASSERT_TRUE(CounterMovie::make(fixture("short.mp4"), 1));
        ASSERT_TRUE(CounterMovie::make(
            fixture("counter-tone.mp4"), 4,
            {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=4", "-c:a", "aac"}));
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
        vdtest::waitUntil(
            [&] { return bool(picture = player.copyPixelBufferForItemTime(player.currentTime())); });
        return CounterMovie::number(picture);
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
    EXPECT_EQ(CounterMovie::number(scaled), 0);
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
        {1.9, 0, 47, 1.9},                              // 1.9 s lies within picture 47 (1.88 s)
        {3.0, 0, 75, 3.0},                              // a key frame itself
        {0.5, 0, 12, 0.5},                              // backwards
        {2.7, MediaPlayer::kDefaultTolerance, 50, 2.0}, // the key frame at 2 s
        {3.99, 0, 99, 3.99},                            // the last picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ASSERT_TRUE(seekAndWait(player, c.time, c.tolerance, c.tolerance));
        EXPECT_NEAR(player.currentTime(), c.landed, 1e-6);
        double shownAt = -1;
        EXPECT_EQ(CounterMovie::number(player.copyPixelBufferForItemTime(player.currentTime(), &shownAt)),
                  c.picture);
        EXPECT_NEAR(shownAt, c.picture / CounterMovie::kRate, 1e-3);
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

TEST_F(MediaPlayerTest, StopsAtTheForwardEndTime)
{
    MediaPlayer player(fixture("counter-tone.mp4"));
    player.setForwardPlaybackEndTime(0.6);
    EXPECT_EQ(player.forwardPlaybackEndTime(), 0.6);
    bool ended = false;
    const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
        MediaPlayer::kDidPlayToEndTimeNotification, &player,
        [&](const platform::Notification&) { ended = true; });
    player.setRate(1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return ended; }, 3000));
    EXPECT_EQ(player.currentTime(), 0.6);
    EXPECT_EQ(shownNumber(player), 15);
    // At the end a rate holds until a seek moves the player away; then it
    // plays on to the item's end.
    player.setRate(1);
    vdtest::spin(100);
    EXPECT_EQ(player.currentTime(), 0.6);
    player.setForwardPlaybackEndTime(std::nan(""));
    ended = false;
    ASSERT_TRUE(seekAndWait(player, 3.5, 0, 0));
    EXPECT_TRUE(vdtest::waitUntil([&] { return ended; }, 3000));
    EXPECT_NEAR(player.currentTime(), player.duration(), 1e-6);
}

TEST_F(MediaPlayerTest, AnEndBroughtNearWhilePlayingIsMetBeforeALookPastIt)
{
    // The player looks for a far end seldom: an end time set or a seek made
    // meanwhile must not wait for that look. Each end here lies 0.3 s ahead,
    // and the player's look for the far end would come more than a second
    // later: the end must come before a look the test asks for at twice its
    // distance.
    MediaPlayer player(fixture("counter.mp4"));
    bool looked = false;
    std::optional<bool> lookedBeforeEnd;
    const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
        MediaPlayer::kDidPlayToEndTimeNotification, &player,
        [&](const platform::Notification&) { lookedBeforeEnd = looked; });
    const auto endComesFirst = [&](double left) {
        looked = false;
        lookedBeforeEnd.reset();
        const int look = player.addPeriodicTimeObserver(2 * left, [&](double) { looked = true; });
        const bool ended = vdtest::waitUntil([&] { return lookedBeforeEnd.has_value(); });
        player.removeTimeObserver(look);
        return ended && !*lookedBeforeEnd;
    };

    player.setRate(1);
    player.setForwardPlaybackEndTime(player.currentTime() + 0.3);
    EXPECT_TRUE(endComesFirst(0.3)) << "an end time set while playing";

    player.setForwardPlaybackEndTime(std::nan(""));
    ASSERT_TRUE(seekAndWait(player, 0, 0, 0));
    player.setRate(1);
    ASSERT_TRUE(seekAndWait(player, player.duration() - 0.3, 0, 0));
    EXPECT_TRUE(endComesFirst(0.3)) << "a seek near the end while playing";
}

TEST_F(MediaPlayerTest, ASeekWakesTheReaderFromItsRest)
{
    // The reading thread rests while its queues are full or it has read to
    // the end: a packet taken wakes it, and so must a seek, which after play
    // has reached the end is all there is to wake it. Here a rest lasts an
    // hour: a seek that waited for its end would never land.
    std::atomic<bool> rests{false};
    MediaPlayer::Threading resting;
    resting.readerRest = std::chrono::hours(1);
    resting.readerRests = [&] { rests = true; };

    MediaPlayer played(fixture("short.mp4"), resting);
    bool ended = false;
    const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
        MediaPlayer::kDidPlayToEndTimeNotification, &played,
        [&](const platform::Notification&) { ended = true; });
    played.setRate(1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return ended; }));
    ASSERT_TRUE(seekAndWait(played, 0.5, 0, 0)) << "after the end";
    EXPECT_EQ(shownNumber(played), 12);

    rests = false;
    MediaPlayer longer(fixture("counter.mp4"), resting);
    ASSERT_TRUE(vdtest::waitUntil([&] { return rests.load(); })) << "the queues fill long before the end";
    ASSERT_TRUE(seekAndWait(longer, 3.5, 0, 0)) << "on full queues";
    EXPECT_EQ(shownNumber(longer), 87);
}

TEST_F(MediaPlayerTest, AnExactSeekWhilePlayingDecodesOnTheThreadedDecoder)
{
    // Scrubbing lands far from key frames: however few threads play takes,
    // the player decodes its way to such a picture on as many threads as
    // FFmpeg sees fit, which keeps it as quick as a threaded decoder. The
    // movie has a single key frame, so nothing after the seek hands play
    // over to the lean decoder again.
    if (av_cpu_count() < 2)
        GTEST_SKIP() << "on one processor the lean decoder is as threaded as any";
    const QString path = fixture("one-key-frame.mp4");
    ASSERT_TRUE(CounterMovie::make(path, 4.4, {}, 1000));
    std::atomic<int> seekPackets{0};
    std::atomic<int> leanSeekPackets{0};
    MediaPlayer::Threading watched;
    watched.packetDecoded = [&](int seek, bool threaded) {
        if (seek != 1)
            return;
        ++seekPackets;
        if (!threaded)
            ++leanSeekPackets;
    };
    MediaPlayer player(path, watched);
    player.setRate(1);
    ASSERT_TRUE(seekAndWait(player, 3.96, 0, 0)); // the hundredth picture
    EXPECT_GE(seekPackets, 100);
    EXPECT_EQ(leanSeekPackets, 0);
}

TEST_F(MediaPlayerTest, SeeksThatMoveTheClockPostATimeJump)
{
    MediaPlayer player(fixture("counter.mp4"));
    int jumps = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
        MediaPlayer::kTimeJumpedNotification, &player, [&](const platform::Notification&) { ++jumps; });
    ASSERT_TRUE(seekAndWait(player, 2, 0, 0));
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(jumps, 1);
    ASSERT_TRUE(seekAndWait(player, 2, 0, 0));
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(jumps, 1) << "a seek to where the clock stands moves nothing";
}

TEST_F(MediaPlayerTest, PeriodicObserversRunWhilePausedUntilRemoved)
{
    MediaPlayer player(fixture("counter.mp4"));
    ASSERT_TRUE(seekAndWait(player, 1.5, 0, 0));
    std::vector<double> times;
    const int token = player.addPeriodicTimeObserver(0.05, [&](double time) { times.push_back(time); });
    ASSERT_TRUE(vdtest::waitUntil([&] { return times.size() >= 3; }, 2000));
    EXPECT_EQ(times.front(), 1.5);
    EXPECT_EQ(times.back(), 1.5);
    player.removeTimeObserver(token);
    const size_t atRemoval = times.size();
    vdtest::spin(200);
    EXPECT_EQ(times.size(), atRemoval);
}

// Files of each family the player opens.
TEST_F(MediaPlayerTest, OpensEachFamilyItPlays)
{
    const QStringList toneInput{"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=1"};
    const QStringList movieInput{"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1"};
    struct Case
    {
        QString name;
        QStringList arguments;
        bool video;
    };
    const Case cases[] = {
        {"movie.mov", movieInput + toneInput + QStringList{"-c:v", "libx264", "-c:a", "aac"}, true},
        {"program.mpg", movieInput + toneInput, true},
        {"sound.m4a", toneInput + QStringList{"-c:a", "aac"}, false},
        {"sound.mp3", toneInput, false},
        {"sound.wav", toneInput, false},
        {"sound.aiff", toneInput, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(runFfmpeg(c.arguments + QStringList{fixture(c.name)}));
        MediaPlayer player(fixture(c.name));
        ASSERT_EQ(player.status(), MediaPlayer::Status::ReadyToPlay)
            << player.error().message().toStdString();
        EXPECT_EQ(player.hasVideo(), c.video);
        EXPECT_TRUE(player.hasAudio());
        EXPECT_NEAR(player.duration(), 1, 0.1);
    }
}

TEST_F(MediaPlayerTest, ATurnedMovieReportsItsDisplayMatrix)
{
    const QString upright = fixture("upright.mp4");
    const QString path = fixture("turned.mp4");
    ASSERT_TRUE(runFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1", "-c:v", "libx264", upright}));
    ASSERT_TRUE(runFfmpeg({"-i", upright, "-c", "copy", "-metadata:s:v:0", "rotate=90", path}));
    EXPECT_TRUE(MediaPlayer(upright).preferredTransform().isIdentity());
    MediaPlayer player(path);
    EXPECT_EQ(player.naturalSize(), QSize(64, 48));
    // A quarter turn: the picture's width becomes its height.
    const QTransform transform = player.preferredTransform();
    EXPECT_EQ(transform.mapRect(QRectF(0, 0, 64, 48)).size(), QSizeF(48, 64));
    EXPECT_EQ(transform.m11(), 0);
    EXPECT_EQ(transform.m22(), 0);
    EXPECT_EQ(std::abs(transform.m12()), 1);
    // The asset's track carries the same matrix.
    const std::optional<MediaAsset> asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).preferredTransform, transform);
}

TEST_F(MediaPlayerTest, ABrokenOffOrDeletedFileStopsCleanly)
{
    const QString cut = fixture("cut.mp4");
    ASSERT_TRUE(CounterMovie::make(cut, 2, {"-movflags", "+faststart"}));
    QFile file(cut);
    ASSERT_TRUE(file.resize(file.size() / 2));
    const QString deleted = fixture("deleted.mp4");
    ASSERT_TRUE(QFile::copy(fixture("short.mp4"), deleted));

    for (const QString& path : {cut, deleted}) {
        SCOPED_TRACE(path.toStdString());
        auto player = std::make_unique<MediaPlayer>(path);
        ASSERT_EQ(player->status(), MediaPlayer::Status::ReadyToPlay);
        bool ended = false;
        const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
            MediaPlayer::kDidPlayToEndTimeNotification, player.get(),
            [&](const platform::Notification&) { ended = true; });
        player->setRate(1);
        if (path == deleted)
            QFile::remove(deleted);
        EXPECT_TRUE(vdtest::waitUntil([&] { return ended; }, int(player->duration() * 1000) + 2000));
        EXPECT_GE(CounterMovie::number(player->copyPixelBufferForItemTime(player->currentTime())), 1);
        QElapsedTimer timer;
        timer.start();
        player.reset();
        EXPECT_LT(timer.elapsed(), 1000 * vdtest::timeFactor());
    }
}

TEST_F(MediaPlayerTest, GoesAwayQuicklyWhilePlayingOrSeeking)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        auto player = std::make_unique<MediaPlayer>(fixture("counter.mp4"));
        player->setRate(1);
        if (round % 2)
            player->seek(round * 0.6, 0, 0, [](bool) {});
        vdtest::spin(round * 15);
        QElapsedTimer timer;
        timer.start();
        player.reset();
        EXPECT_LT(timer.elapsed(), 1000 * vdtest::timeFactor());
    }
    vdtest::spin(50); // completions left queued find no player
}

TEST_F(MediaPlayerTest, ItsOwnCallbacksMayDestroyIt)
{
    auto player = std::make_unique<MediaPlayer>(fixture("counter.mp4"));
    int observed = 0;
    player->addPeriodicTimeObserver(0.02, [&](double) {
        ++observed;
        player.reset();
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return !player; }));
    vdtest::spin(100);
    EXPECT_EQ(observed, 1);

    player = std::make_unique<MediaPlayer>(fixture("counter.mp4"));
    player->setRate(1);
    player->seek(2, 0, 0, [&](bool) { player.reset(); });
    EXPECT_TRUE(vdtest::waitUntil([&] { return !player; }));
    vdtest::spin(100);
}

// Plays files with sound into the test sound server's null sink and listens
// to its monitor.
class MediaPlayerSoundTest : public MediaPlayerTest
{
protected:
    static constexpr int kRate = SpeakersMonitor::kRate;

    void SetUp() override { ASSERT_TRUE(vdtest::SpeakersMonitor::makeDefaultOutput()); }
};

TEST_F(MediaPlayerSoundTest, PlaysTheToneAtItsPitchAndLoudness)
{
    const QString path = fixture("tone.m4a");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=10", "-ac",
                           "2", "-c:a", "aac", "-b:a", "192k", path}));
    MediaPlayer player(path);
    ASSERT_TRUE(player.hasAudio());
    EXPECT_LT(vdtest::ToneAnalysis::rms(SpeakersMonitor::listen(0.3), 1), 1e-4) << "paused is silent";
    // Each change reaches the speakers a moment later; once it has, it holds.
    const auto silent = [](double level) {
        return level < 1e-4;
    };
    player.setRate(1);
    ASSERT_TRUE(vdtest::waitForSpeakersLevel([](double level) { return level > 0.05; }));
    // Pitch and loudness from the tone without the gaps a busy machine's
    // sound server may leave.
    const auto heard = [](double seconds) {
        return vdtest::ToneAnalysis::longestSoundingRun(SpeakersMonitor::listen(seconds), 1);
    };
    const std::vector<float> full = heard(0.5);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(full, 1, kRate), 1000, 5);
    const double loud = vdtest::ToneAnalysis::rms(full, 1);
    EXPECT_GT(loud, 0.05);

    player.setVolume(0.5);
    const auto decibelsDown = [loud](double level) {
        return SpeakersMonitor::decibels(level / loud);
    };
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(
        [&](double level) { return std::abs(decibelsDown(level) + 6.02) < 1.0; }));
    EXPECT_NEAR(decibelsDown(vdtest::ToneAnalysis::rms(heard(0.5), 1)), -6.02, 1.0);

    player.setMuted(true);
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(silent));
    EXPECT_LT(vdtest::ToneAnalysis::rms(SpeakersMonitor::listen(0.4), 1), 1e-4) << "muted";
    player.setMuted(false);
    player.pause();
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(silent));
    EXPECT_LT(vdtest::ToneAnalysis::rms(SpeakersMonitor::listen(0.4), 1), 1e-4) << "paused";

    // Backwards: no sound, and the clock holds.
    player.setRate(-1);
    const double held = player.currentTime();
    vdtest::spin(300); // sound or a moving clock would show within this
    EXPECT_LT(vdtest::ToneAnalysis::rms(SpeakersMonitor::listen(0.4), 1), 1e-4) << "backwards";
    EXPECT_EQ(player.currentTime(), held);
    EXPECT_EQ(player.rate(), -1);
}

TEST_F(MediaPlayerSoundTest, DoubleRatePlaysInHalfTheTimeAtThePitch)
{
    const QString path = fixture("ten.m4a");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=10", "-ac",
                           "2", "-c:a", "aac", "-b:a", "192k", path}));
    MediaPlayer player(path);
    bool ended = false;
    const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
        MediaPlayer::kDidPlayToEndTimeNotification, &player,
        [&](const platform::Notification&) { ended = true; });
    player.setRate(2);
    // Timed from the first second of the item on, past the start's own delay
    // (a null sink that was idle finishes a long block of silence first).
    ASSERT_TRUE(vdtest::waitUntil([&] { return player.currentTime() >= 1.0; }, 4000));
    QElapsedTimer timer;
    timer.start();
    const std::vector<float> heard = vdtest::ToneAnalysis::longestSoundingRun(SpeakersMonitor::listen(1.0), 1);
    EXPECT_GT(heard.size(), size_t(kRate / 2));
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(heard, 1, kRate), 1000, 10);
    ASSERT_TRUE(vdtest::waitUntil([&] { return ended; }, 8000));
    EXPECT_NEAR(timer.elapsed() / 1000.0, 4.5, 0.25);
}

TEST_F(MediaPlayerSoundTest, TheClockFollowsTheSoundHeard)
{
    // Silence, then a tone from 1 s on.
    const QString path = fixture("onset.wav");
    ASSERT_TRUE(
        runFfmpeg({"-f", "lavfi", "-i", "aevalsrc=if(gte(t\\,1)\\,0.5*sin(2*PI*1000*t)\\,0):s=44100:d=3",
                   "-ac", "2", path}));
    MediaPlayer player(path);
    player.setRate(1);
    std::vector<std::pair<int64_t, double>> probes;
    const std::vector<float> heard = SpeakersMonitor::listen(
        2.0, [&] { return player.currentTime(); }, &probes);
    const auto onset = std::find_if(heard.begin(), heard.end(), [](float v) { return std::abs(v) > 0.05f; });
    ASSERT_NE(onset, heard.end());
    const auto onsetFrame = int64_t(onset - heard.begin());
    std::vector<double> errors;
    for (const auto& [recorded, time] : probes) {
        // What is heard as a block arrives is its last frame.
        const double expected = 1.0 + double(recorded - onsetFrame) / kRate;
        if (expected < 1.05 || expected > 1.8)
            continue;
        errors.push_back(std::abs(time - expected));
    }
    ASSERT_GT(errors.size(), 20u);
    // The listening adds a delay of its own (the monitor hands over blocks
    // a few milliseconds after the sink played them): the typical error is
    // held to 40 ms, the worst allows for that delay.
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.04);
    EXPECT_LT(errors.back(), 0.055);
}

TEST_F(MediaPlayerSoundTest, TheTapSeesAndChangesTheSoundInSeparateChannels)
{
    const QString path = fixture("tapped.m4a");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=4", "-ac",
                           "2", "-c:a", "aac", path}));
    MediaPlayer player(path);
    std::atomic<int> calls{0}, largest{0}, channelCount{0};
    std::atomic<bool> silence{false};
    auto mix = std::make_shared<AudioMix>();
    mix->tap = [&](float* const* channels, int count, int frames, const SourceAudio& source) {
        ++calls;
        largest = std::max(largest.load(), frames);
        channelCount = count;
        const int got = source(channels, frames);
        // Frames the tap does not deliver play as silence.
        return silence ? 0 : got;
    };
    player.setAudioMix(mix);
    EXPECT_EQ(player.audioMix(), mix);
    // Each change reaches the speakers a moment later.
    const auto sounding = [](double level) {
        return level > 0.05;
    };
    player.setRate(1);
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(sounding));
    silence = true;
    EXPECT_TRUE(vdtest::waitForSpeakersLevel([](double level) { return level < 1e-4; }));
    EXPECT_LT(vdtest::ToneAnalysis::rms(SpeakersMonitor::listen(0.3), 1), 1e-4) << "the tap's silence holds";
    EXPECT_GT(calls, 10);
    EXPECT_LE(largest, 4096);
    EXPECT_EQ(channelCount, 2);
    player.setAudioMix(nullptr);
    silence = false;
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(sounding)) << "untapped again";
}

TEST_F(MediaPlayerSoundTest, ThePictureFollowsTheClockWhilePlaying)
{
    MediaPlayer player(fixture("counter-tone.mp4"));
    ASSERT_TRUE(player.hasAudio());
    player.setRate(1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return player.currentTime() > 0.5; }, 4000));
    for (int i = 0; i < 10; ++i) {
        vdtest::spin(97);
        const double time = player.currentTime();
        const int shown = CounterMovie::number(player.copyPixelBufferForItemTime(time));
        SCOPED_TRACE(time);
        EXPECT_NEAR(shown, std::floor(time * CounterMovie::kRate + 1e-3), 1);
    }
}

} // namespace
