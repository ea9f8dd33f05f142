#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVChannelManager.h"

#include "platform/media/MediaPlayer.h"

#include "support/Files.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "support/ToneAnalysis.h"
#include "tests/engine/decode/DecoderFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>

using engine::QVAVPlayer;
using engine::QVFrame;
using engine::QVFramePtr;
using engine::QVPixelBufferFrame;
using vdtest::CounterMovie;

namespace {

// Writes a turn of `degrees` into the display matrix of every track header
// of a QuickTime/MP4 file, in place.
bool turnMovieTracks(const QString& path, double degrees)
{
    QByteArray bytes = vdtest::readFile(path);
    const double radians = degrees * M_PI / 180;
    const auto fixed = [](double value) { return qint32(std::lround(value * 65536)); };
    const qint32 matrix[9] = {fixed(std::cos(radians)), fixed(std::sin(radians)), 0,
                              fixed(-std::sin(radians)), fixed(std::cos(radians)), 0, 0, 0, 1 << 30};
    int turned = 0;
    for (qsizetype at = bytes.indexOf("tkhd"); at >= 0; at = bytes.indexOf("tkhd", at + 4)) {
        const bool wide = bytes[at + 4] == 1;
        // version and flags, times, track id, reserved, duration, reserved,
        // layer, group, volume, reserved: then the matrix.
        const qsizetype offset = at + 4 + 4 + (wide ? 32 : 20) + 8 + 8;
        for (int i = 0; i < 9; ++i) {
            for (int b = 0; b < 4; ++b)
                bytes[offset + i * 4 + b] = char((quint32(matrix[i]) >> (24 - 8 * b)) & 0xff);
        }
        ++turned;
    }
    return turned > 0 && vdtest::writeFile(path, bytes);
}

class QVAVPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(CounterMovie::make(fixture("counter.mp4"), 3));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString fixture(const QString& name) { return folder->filePath(name); }
    static QString copyOf(const QString& source, const QString& name)
    {
        QFile::remove(fixture(name));
        EXPECT_TRUE(QFile::copy(source, fixture(name)));
        return fixture(name);
    }
    static int shownNumber(const QVFramePtr& frame)
    {
        if (!frame)
            return -1;
        const auto* picture = dynamic_cast<const QVPixelBufferFrame*>(frame.get());
        if (picture && picture->pixelBuffer())
            return CounterMovie::number(picture->pixelBuffer());
        return CounterMovie::number(frame->content());
    }

    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(QVAVPlayerTest, OpensOnlyTheFilesThePlatformPlayerShouldTake)
{
    const QString movie = fixture("counter.mp4");
    const QString soundMpeg = fixture("sound.mpeg");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "mp2", "-f", "mpeg", soundMpeg}));
    const QString shortest = fixture("short.wav");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "sine=d=0.1", shortest}));
    const QString tooShort = fixture("too-short.wav");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "sine=d=0.09", tooShort}));
    const QString thin = fixture("thin.mov");
    ASSERT_TRUE(vdtest::runFfmpeg(
        {"-f", "rawvideo", "-pix_fmt", "gray", "-s", "1x16", "-r", "25", "-t", "1", "-i", "/dev/zero", "-c:v",
         "png", thin}));
    const QString text = fixture("notes.mov");
    vdtest::writeFile(text, "not a movie");

    const struct
    {
        QString path;
        bool opens;
    } cases[] = {
        {movie, true},
        {copyOf(movie, "upper.MP4"), true},
        {copyOf(movie, "movie.vob"), false},
        {copyOf(movie, "movie.3gp"), false},
        {copyOf(movie, "movie.avi"), false},
        {copyOf(movie, "movie.mpg"), false},
        {copyOf(movie, "upper.AVI"), false},
        {copyOf(movie, "upper.3GP"), false},
        {decodetest::decoderFixture("h264.mkv"), false},
        {decodetest::decoderFixture("vp9.webm"), false},
        {copyOf(decodetest::decoderFixture("mpeg2.mpg"), "pictures.mpeg"), false},
        {soundMpeg, true},
        {shortest, true},
        {tooShort, false},
        {thin, false},
        {text, false},
        {fixture("missing.mp4"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(c.path);
        EXPECT_EQ(bool(wrapper), c.opens);
        if (wrapper) {
            EXPECT_EQ(wrapper->filePath(), c.path);
        }
    }
}

TEST_F(QVAVPlayerTest, KnowsItsFileAfterOpeningAndMakesNoPlayerYet)
{
    const std::shared_ptr<QVAVPlayer> movie = QVAVPlayer::create(decodetest::decoderFixture("h264.mp4"));
    ASSERT_TRUE(movie);
    EXPECT_NEAR(movie->duration(), 4, 0.05);
    EXPECT_FLOAT_EQ(movie->fps(), 25);
    EXPECT_EQ(movie->orientation(), 1);
    EXPECT_EQ(movie->videoSize(), QSizeF(320, 240));
    EXPECT_EQ(movie->outputSize(), QSizeF(320, 240));
    EXPECT_TRUE(movie->isContainAudio());
    EXPECT_EQ(movie->audioTracks().size(), 1);
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_EQ(movie->speed(), 1.0f);
    EXPECT_EQ(movie->volume(), 1.0f);

    // Before the player exists the settings are only kept.
    EXPECT_TRUE(std::isnan(movie->currentTime()));
    movie->setVolume(0.25f);
    movie->setMuted(true);
    movie->setSpeed(2);
    movie->pause();
    EXPECT_TRUE(std::isnan(movie->currentTime()));
    EXPECT_EQ(movie->volume(), 0.25f);
    EXPECT_TRUE(movie->isMuted());
    EXPECT_EQ(movie->speed(), 2.0f);
    movie->setOutputSize({1, 50});
    EXPECT_EQ(movie->outputSize(), QSizeF(800, 800));
    movie->setOutputSize({160, 120});
    EXPECT_EQ(movie->outputSize(), QSizeF(160, 120));
    // ... and the player takes them when it is made.
    EXPECT_EQ(movie->player().volume(), 0.25f);
    EXPECT_TRUE(movie->player().isMuted());
    EXPECT_EQ(movie->player().rate(), 0);
    EXPECT_TRUE(movie->player().audioMix()) << "a file with sound plays through the effect tap";
    EXPECT_EQ(movie->fetchAudioMix(), movie->player().audioMix());

    const std::shared_ptr<QVAVPlayer> song = QVAVPlayer::create(decodetest::decoderFixture("cover.mp3"));
    ASSERT_TRUE(song);
    EXPECT_EQ(song->artist(), QStringLiteral("Lark Trio"));
    EXPECT_EQ(song->albumName(), QStringLiteral("Fields"));
    EXPECT_EQ(song->musicTitle(), QStringLiteral("Morning \x1b[31mRed"));
    EXPECT_FALSE(song->artwork().isNull());
    EXPECT_EQ(song->fps(), 0);
    EXPECT_EQ(song->videoSize(), QSizeF());
}

TEST_F(QVAVPlayerTest, AChannelChoiceReachesTheChannelManagerThroughAPlayerWithItsMix)
{
    const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(decodetest::decoderFixture("h264.mp4"));
    ASSERT_TRUE(wrapper);
    wrapper->setAudioChannel(engine::QVChannelManager::kRightOnly);
    EXPECT_EQ(wrapper->audioChannel(), engine::QVChannelManager::kRightOnly);
    EXPECT_EQ(engine::QVChannelManager::defaultManager().audioChannel(), engine::QVChannelManager::kRightOnly);
    EXPECT_FALSE(std::isnan(wrapper->currentTime())) << "the player was made";
    EXPECT_TRUE(wrapper->player().audioMix());
    wrapper->setAudioChannel(engine::QVChannelManager::kStereo);

    wrapper->releasePlayer();
    EXPECT_TRUE(std::isnan(wrapper->currentTime()));
    EXPECT_TRUE(wrapper->player().audioMix()) << "a new player gets a new mix";
}

TEST_F(QVAVPlayerTest, DisplayMatricesGiveOrientationsAndShownSizes)
{
    const struct
    {
        double degrees;
        int orientation;
        QSizeF videoSize;
    } cases[] = {{0, 1, {160, 96}}, {90, 3, {96, 160}}, {-90, 4, {96, 160}}, {180, 2, {160, 96}}, {45, 0, {160, 96}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const QString path = copyOf(fixture("counter.mp4"), QStringLiteral("turned%1.mp4").arg(c.degrees));
        ASSERT_TRUE(turnMovieTracks(path, c.degrees));
        const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(path);
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(wrapper->orientation(), c.orientation);
        EXPECT_EQ(wrapper->videoSize(), c.videoSize);
        EXPECT_EQ(wrapper->outputSize(), c.videoSize);
        // Pictures come upright, at the shown size.
        const QVFramePtr frame = wrapper->fetchImageFrameAtTime(1.0);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->content().size(), c.videoSize.toSize());
        EXPECT_EQ(frame->orientation(), c.orientation);
        // The probe gives the stored size.
        EXPECT_EQ(QVAVPlayer::baseInfoWithFilePath(path).value("size").toSizeF(), QSizeF(160, 96));
    }
}

TEST_F(QVAVPlayerTest, TheProbeGivesDurationAndStoredSize)
{
    const QVariantMap movie = QVAVPlayer::baseInfoWithFilePath(decodetest::decoderFixture("h264.mp4"));
    EXPECT_NEAR(movie.value("duration").toFloat(), 4, 0.05);
    EXPECT_EQ(movie.value("size").toSizeF(), QSizeF(320, 240));

    const QVariantMap song = QVAVPlayer::baseInfoWithFilePath(decodetest::decoderFixture("tags.mp3"));
    EXPECT_EQ(song.keys(), QStringList{"duration"});
    EXPECT_NEAR(song.value("duration").toFloat(), 3, 0.1);

    const QString empty = fixture("empty.mp4");
    vdtest::writeFile(empty, {});
    EXPECT_TRUE(QVAVPlayer::baseInfoWithFilePath(empty).isEmpty());
    EXPECT_TRUE(QVAVPlayer::baseInfoWithFilePath(fixture("missing.mp4")).isEmpty());
}

TEST_F(QVAVPlayerTest, ImageFramesComeFromTheGeneratorAtExactTimes)
{
    const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(fixture("counter.mp4"));
    ASSERT_TRUE(wrapper);
    // Without a video output picture, time 0 reads the picture at 0.1 s
    // (the first that starts at or after it, as ffmpeg's seek gives).
    const QVFramePtr first = wrapper->getFrameAtTime(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type(), QVFrame::ImagePixelBuffer);
    EXPECT_EQ(shownNumber(first), 3);
    EXPECT_DOUBLE_EQ(first->position(), 0.1);
    EXPECT_DOUBLE_EQ(first->duration(), 1.0 / 25);
    EXPECT_EQ(first->width(), 160);
    EXPECT_EQ(first->height(), 96);
    EXPECT_EQ(first->orientation(), 1);
    EXPECT_FALSE(first->content().isNull());

    const QVFramePtr exact = wrapper->fetchImageFrameAtTime(1.2);
    EXPECT_EQ(shownNumber(exact), 30);
    const QVFramePtr pastTheEnd = wrapper->fetchImageFrameAtTime(60);
    ASSERT_TRUE(pastTheEnd);
    EXPECT_EQ(shownNumber(pastTheEnd), 74);
    EXPECT_NEAR(pastTheEnd->position(), wrapper->duration(), 1e-3);

    // At the output size, and on the main queue when asked asynchronously.
    wrapper->setOutputSize({80, 48});
    QVFramePtr delivered;
    bool onMain = false;
    wrapper->asyncFetchImageFrameAtTime(2.0, [&](const QVFramePtr& frame) {
        delivered = frame;
        onMain = QThread::currentThread() == qApp->thread();
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return bool(delivered); }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(shownNumber(delivered), 50);
    EXPECT_EQ(delivered->content().size(), QSize(80, 48));
    EXPECT_DOUBLE_EQ(delivered->position(), 2.0);
}

TEST_F(QVAVPlayerTest, SeeksGiveTheVideoOutputsPictureOnceLanded)
{
    const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(fixture("counter.mp4"));
    ASSERT_TRUE(wrapper);
    for (bool isAsync : {false, true}) {
        SCOPED_TRACE(isAsync);
        QVFramePtr delivered;
        bool onMain = false;
        wrapper->fetchFrameAtTime(isAsync ? 2.0 : 1.0, true, isAsync, [&](const QVFramePtr& frame) {
            delivered = frame;
            onMain = QThread::currentThread() == qApp->thread();
        });
        ASSERT_TRUE(vdtest::waitUntil([&] { return bool(delivered); }));
        EXPECT_TRUE(onMain);
        EXPECT_EQ(delivered->type(), QVFrame::PixelBufferPicture);
        EXPECT_EQ(shownNumber(delivered), isAsync ? 50 : 25);
        EXPECT_NEAR(delivered->position(), isAsync ? 2.0 : 1.0, 1e-3);
    }
    EXPECT_EQ(CounterMovie::number(wrapper->currentImage()), 50);
    EXPECT_EQ(shownNumber(wrapper->currentFrame()), 50);
}

// Records what the thumbnail callbacks report, in order.
struct ThumbnailEvents
{
    std::mutex lock;
    QStringList events;
    QList<QVFramePtr> images;
    QList<QVFramePtr> completed;

    void note(const QString& event)
    {
        std::lock_guard guard(lock);
        events.append(event);
    }
    QStringList seen()
    {
        std::lock_guard guard(lock);
        return events;
    }
    void fetch(QVAVPlayer& wrapper, const QList<double>& times)
    {
        wrapper.fetchThumbnailImageWithTimes(
            times,
            [this](const QList<QVFramePtr>& frames) {
                completed = frames;
                note("completion");
            },
            [this](const QVFramePtr& frame) {
                images.append(frame);
                note(QStringLiteral("image %1").arg(frame->position()));
            },
            [this] { note("finished"); });
    }
    bool waitForFinished() { return vdtest::waitUntil([&] { return seen().contains("finished"); }, 20000); }
};

TEST_F(QVAVPlayerTest, ThumbnailsCompleteOnceInTimeOrderBeforeFinishing)
{
    const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(fixture("counter.mp4"));
    ASSERT_TRUE(wrapper);
    ThumbnailEvents thumbnails;
    thumbnails.fetch(*wrapper, {1, 2, 3});
    ASSERT_TRUE(thumbnails.waitForFinished());
    EXPECT_EQ(thumbnails.seen(), (QStringList{"image 1", "image 2", "image 3", "completion", "finished"}));
    ASSERT_EQ(thumbnails.completed.size(), 3);
    EXPECT_EQ(thumbnails.completed[0]->type(), QVFrame::PlainFrame);
    EXPECT_EQ(CounterMovie::number(thumbnails.completed[0]->content()), 25);
    EXPECT_EQ(CounterMovie::number(thumbnails.completed[1]->content()), 50);
    EXPECT_EQ(CounterMovie::number(thumbnails.completed[2]->content()), 74) << "the end gives the last picture";

    // Times out of order: the images come as asked, the completion in time order.
    ThumbnailEvents unordered;
    unordered.fetch(*wrapper, {2, 0.4, 1});
    ASSERT_TRUE(unordered.waitForFinished());
    ASSERT_EQ(unordered.completed.size(), 3);
    EXPECT_EQ(unordered.completed[0]->position(), 0.4);
    EXPECT_EQ(unordered.completed[2]->position(), 2.0);
    EXPECT_EQ(unordered.images[0]->position(), 2.0);

    // The short forms call what they are given.
    QList<QVFramePtr> onlyCompleted;
    wrapper->fetchThumbnailImageWithTimes({0.5}, [&](const QList<QVFramePtr>& frames) { onlyCompleted = frames; });
    EXPECT_TRUE(vdtest::waitUntil([&] { return onlyCompleted.size() == 1; }));
}

TEST_F(QVAVPlayerTest, CancelledOrAbandonedThumbnailsStillComplete)
{
    QList<double> times;
    for (int i = 0; i < 30; ++i)
        times.append(2.9 - i * 0.09);
    ThumbnailEvents cancelled;
    ThumbnailEvents abandoned;
    {
        const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(decodetest::decoderFixture("h264.mp4"));
        ASSERT_TRUE(wrapper);
        cancelled.fetch(*wrapper, times);
        wrapper->canelFetchThumbnailImage();
        ASSERT_TRUE(cancelled.waitForFinished());
        abandoned.fetch(*wrapper, times);
    }
    for (ThumbnailEvents* events : {&cancelled, &abandoned}) {
        ASSERT_TRUE(events->waitForFinished());
        EXPECT_EQ(events->completed.size(), times.size());
        EXPECT_EQ(events->seen().mid(times.size()), (QStringList{"completion", "finished"}));
    }
    EXPECT_TRUE(cancelled.completed.front()->content().isNull()) << "the latest times were cancelled";
}

TEST_F(QVAVPlayerTest, BadInputIsRefusedOrStopsCleanly)
{
    const QString cut = fixture("cut.mp4");
    ASSERT_TRUE(CounterMovie::make(cut, 2, {"-movflags", "+faststart"}));
    QFile file(cut);
    ASSERT_TRUE(file.resize(file.size() / 2));
    if (const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(cut)) {
        wrapper->fetchImageFrameAtTime(1.9);
        ThumbnailEvents thumbnails;
        thumbnails.fetch(*wrapper, {0.2, 1.0, 1.9});
        EXPECT_TRUE(thumbnails.waitForFinished());
    }

    const QString deleted = copyOf(decodetest::decoderFixture("h264.mp4"), "deleted.mp4");
    const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(deleted);
    ASSERT_TRUE(wrapper);
    wrapper->play();
    ASSERT_TRUE(vdtest::waitUntil([&] { return wrapper->currentTime() > 0.2; }));
    QFile::remove(deleted);
    vdtest::spin(300);
    ThumbnailEvents thumbnails;
    thumbnails.fetch(*wrapper, {3.5});
    EXPECT_TRUE(thumbnails.waitForFinished());
    QElapsedTimer timer;
    timer.start();
    wrapper->releasePlayer();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(std::isnan(wrapper->currentTime()));
}

// Plays through the test sound server's speakers and listens to them.
class QVAVPlayerSoundTest : public QVAVPlayerTest
{
protected:
    static constexpr int kRate = vdtest::SpeakersMonitor::kRate;

    void SetUp() override { ASSERT_TRUE(vdtest::SpeakersMonitor::makeDefaultOutput()); }
    static std::vector<float> listen(double seconds) { return vdtest::SpeakersMonitor::listen(seconds); }
    static std::shared_ptr<QVAVPlayer> tone(const QString& name, double seconds)
    {
        const QString path = fixture(name);
        EXPECT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i",
                                       QStringLiteral("sine=frequency=1000:sample_rate=44100:duration=%1").arg(seconds),
                                       "-ac", "2", "-c:a", "aac", "-b:a", "192k", path}));
        return QVAVPlayer::create(path);
    }
};

TEST_F(QVAVPlayerSoundTest, PlaysTheToneAtItsPitchVolumeAndMute)
{
    const std::shared_ptr<QVAVPlayer> wrapper = tone("tone.m4a", 10);
    ASSERT_TRUE(wrapper);
    wrapper->play();
    EXPECT_TRUE(wrapper->isPlaying());
    const auto loudAsATone = [](double level) {
        return level > 0.05;
    };
    const auto silent = [](double level) {
        return level < 1e-4;
    };
    ASSERT_TRUE(vdtest::waitForSpeakersLevel(loudAsATone));
    const std::vector<float> full = listen(0.5);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(vdtest::ToneAnalysis::longestSoundingRun(full, 1), 1, kRate),
                1000, 5);
    const double loud = vdtest::ToneAnalysis::rms(full, 1);
    EXPECT_GT(loud, 0.05);

    wrapper->setVolume(0.5);
    const auto decibelsDown = [loud](double level) {
        return vdtest::SpeakersMonitor::decibels(level / loud);
    };
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(
        [&](double level) { return std::abs(decibelsDown(level) + 6.02) < 1.0; }));
    EXPECT_NEAR(decibelsDown(vdtest::ToneAnalysis::rms(listen(0.5), 1)), -6.02, 1.0);
    wrapper->setMuted(true);
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(silent));
    EXPECT_LT(vdtest::ToneAnalysis::rms(listen(0.4), 1), 1e-4) << "muted";
    wrapper->setMuted(false);
    wrapper->pause();
    EXPECT_FALSE(wrapper->isPlaying());
    EXPECT_EQ(wrapper->volume(), 0.5f) << "the volume comes back after the pause";
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(silent));
    EXPECT_LT(vdtest::ToneAnalysis::rms(listen(0.4), 1), 1e-4) << "paused";
}

TEST_F(QVAVPlayerSoundTest, DoubleSpeedPlaysInHalfTheTimeAtThePitch)
{
    const std::shared_ptr<QVAVPlayer> wrapper = tone("ten.m4a", 10);
    ASSERT_TRUE(wrapper);
    wrapper->play();
    wrapper->setSpeed(2);
    ASSERT_TRUE(vdtest::waitUntil([&] { return wrapper->currentTime() >= 1.0; }, 10000));
    QElapsedTimer timer;
    timer.start();
    const std::vector<float> heard = vdtest::ToneAnalysis::longestSoundingRun(listen(1.0), 1);
    EXPECT_GT(heard.size(), size_t(kRate / 2));
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(heard, 1, kRate), 1000, 10);
    ASSERT_TRUE(vdtest::waitUntil([&] { return wrapper->currentTime() >= wrapper->duration() - 0.01; }, 8000));
    EXPECT_NEAR(timer.elapsed() / 1000.0, 4.5, 0.25);
}

TEST_F(QVAVPlayerSoundTest, TheClockAndTheVideoOutputFollowTheSound)
{
    // Silence, then a tone from 1 s on, under a counter picture.
    const QString path = fixture("onset.mov");
    ASSERT_TRUE(CounterMovie::make(
        path, 3,
        {"-f", "lavfi", "-i", "aevalsrc=if(gte(t\\,1)\\,0.5*sin(2*PI*1000*t)\\,0):s=44100:d=3", "-ac", "2", "-c:a",
         "pcm_s16le"}));
    const std::shared_ptr<QVAVPlayer> wrapper = QVAVPlayer::create(path);
    ASSERT_TRUE(wrapper);
    wrapper->play();
    std::vector<std::pair<int64_t, double>> probes;
    const std::vector<float> heard =
        vdtest::SpeakersMonitor::listen(2.0, [&] { return wrapper->currentTime(); }, &probes);
    const auto onset = std::find_if(heard.begin(), heard.end(), [](float v) { return std::abs(v) > 0.05f; });
    ASSERT_NE(onset, heard.end());
    std::vector<double> errors;
    for (const auto& [recorded, time] : probes) {
        const double expected = 1.0 + double(recorded - (onset - heard.begin())) / kRate;
        if (expected > 1.05 && expected < 1.8)
            errors.push_back(std::abs(time - expected));
    }
    ASSERT_GT(errors.size(), 20u);
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.04);

    wrapper->pause();
    const double time = wrapper->currentTime();
    const QVFramePtr shown = wrapper->getFrameAtTime(time);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type(), QVFrame::PixelBufferPicture);
    EXPECT_NEAR(shownNumber(shown), std::floor(time * CounterMovie::kRate + 1e-3), 1);
}

} // namespace
