#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/VideoDecode.h"

#include "platform/foundation/Dispatch.h"

#include "support/Files.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "tests/engine/decode/DecoderFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

using engine::QVFramePtr;
using engine::QVKeyFramesPoint;
using engine::QVKeyFramesPointList;
using engine::QVPlayerItem;
using engine::QVPlayerItemPtr;

namespace {

QVKeyFramesPointList playerItemSpeedPoints(std::initializer_list<std::pair<double, double>> points)
{
    QVKeyFramesPointList list;
    for (const auto& [time, value] : points) {
        auto point = std::make_shared<QVKeyFramesPoint>();
        point->setTime(time);
        point->setValue(value);
        list << point;
    }
    return list;
}

class PlayerItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(vdtest::CounterMovie::make(fixture("counter.mp4"), 4));
        // The same pictures in containers the platform player leaves to the
        // decoder.
        ASSERT_TRUE(vdtest::runFfmpeg({"-i", fixture("counter.mp4"), "-c", "copy", fixture("counter.mkv")}));
        ASSERT_TRUE(vdtest::runFfmpeg({"-i", fixture("counter.mp4"), "-c:v", "mpeg4", "-q:v", "2", "-g", "25",
                                       fixture("counter.avi")}));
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
    // A still movie of that size and rate, made once.
    static QString sizedMovie(const QString& name, int width, int height, int rate, double seconds)
    {
        if (!QFile::exists(fixture(name))) {
            EXPECT_TRUE(vdtest::runFfmpeg(
                {"-f", "lavfi", "-i",
                 QStringLiteral("color=c=gray:s=%1x%2:r=%3:d=%4").arg(width).arg(height).arg(rate).arg(seconds),
                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", fixture(name)}));
        }
        return fixture(name);
    }
    static int shownNumber(const QVFramePtr& frame)
    {
        if (const auto* yuv = dynamic_cast<const engine::QVYUVFrame*>(frame.get())) {
            // The counter's bits are white or black blocks along the middle row.
            const int width = int(yuv->width());
            const int row = int(yuv->height()) / 2;
            int number = 0;
            for (int bit = 0; bit < vdtest::CounterMovie::kBits; ++bit) {
                const int x = (bit * vdtest::CounterMovie::kBitWidth + vdtest::CounterMovie::kBitWidth / 2) * width /
                              (vdtest::CounterMovie::kBits * vdtest::CounterMovie::kBitWidth);
                if (quint8(yuv->luma().at(row * width + x)) > 128)
                    number |= 1 << bit;
            }
            return number;
        }
        if (const auto* picture = dynamic_cast<const engine::QVPixelBufferFrame*>(frame.get()))
            return vdtest::CounterMovie::number(picture->pixelBuffer());
        return -1;
    }

    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(PlayerItemTest, ChoosesTheEngineByWhatThePlatformPlayerTakes)
{
    const QString counter = fixture("counter.mp4");
    const QString text = fixture("broken.mp4");
    vdtest::writeFile(text, "not a movie");
    QByteArray truncated = vdtest::readFile(fixture("counter.mkv"));
    truncated.truncate(200);
    vdtest::writeFile(fixture("truncated.mkv"), truncated);
    const struct
    {
        QString path;
        bool loads;
        bool platform;
    } cases[] = {
        {counter, true, true},
        {fixture("counter.mkv"), true, false},
        {fixture("counter.avi"), true, false},
        {copyOf(counter, "counter.vob"), true, false},
        {copyOf(counter, "counter.3gp"), true, false},
        {fixture("missing.mp4"), false, false},
        {QString(), false, false},
        {text, false, false},
        {fixture("truncated.mkv"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QVPlayerItemPtr item = QVPlayerItem::create(c.path);
        ASSERT_EQ(bool(item), c.loads);
        if (!item)
            continue;
        EXPECT_EQ(item->suppportAVPlayer(), c.platform);
        EXPECT_EQ(item->isSupportSwitchChanncels(), c.platform);
        EXPECT_EQ(bool(item->videoDecode()), !c.platform);
        EXPECT_EQ(bool(item->audioControl()), !c.platform);
        EXPECT_NEAR(item->originalDuration(), 4.0, 0.05);
        EXPECT_EQ(item->duration(), item->originalDuration());
        EXPECT_EQ(item->videoSize(), QSizeF(160, 96));
        EXPECT_FLOAT_EQ(item->playFPS(), 25);
        EXPECT_FLOAT_EQ(item->frameInterval(), 0.04f);
        EXPECT_EQ(item->speed(), 1.0f);
        EXPECT_EQ(item->filePath(), c.path);
    }
}

TEST_F(PlayerItemTest, LargePicturesPlayAtMostTwentyFiveFramesASecondAndShrinkOnTheDecoder)
{
    const QString large = sizedMovie("large.mp4", 3840, 2160, 30, 0.5);
    const QVPlayerItemPtr platformItem = QVPlayerItem::create(large);
    ASSERT_TRUE(platformItem);
    ASSERT_TRUE(platformItem->suppportAVPlayer());
    EXPECT_TRUE(platformItem->is4kVideo());
    EXPECT_EQ(platformItem->outputSize(), QSizeF(3840, 2160));
    EXPECT_FLOAT_EQ(platformItem->playFPS(), 25);

    if (!QFile::exists(fixture("large.mkv"))) {
        ASSERT_TRUE(vdtest::runFfmpeg({"-i", large, "-c", "copy", fixture("large.mkv")}));
    }
    const QVPlayerItemPtr decoderItem = QVPlayerItem::create(fixture("large.mkv"));
    ASSERT_TRUE(decoderItem);
    ASSERT_FALSE(decoderItem->suppportAVPlayer());
    EXPECT_TRUE(decoderItem->is4kVideo());
    EXPECT_EQ(decoderItem->outputSize(), QSizeF(1600, 900));
    EXPECT_FLOAT_EQ(decoderItem->playFPS(), 25);
    EXPECT_EQ(decoderItem->videoDecode()->outputSize().width, 1600);

    const QVPlayerItemPtr usual = QVPlayerItem::create(sizedMovie("hd.mp4", 1920, 1080, 30, 0.5));
    ASSERT_TRUE(usual);
    EXPECT_FALSE(usual->is4kVideo());
    EXPECT_FLOAT_EQ(usual->playFPS(), 30);
}

TEST_F(PlayerItemTest, OutputSizeFitsWithAWidthOfSixteensAndAnEvenHeight)
{
    const QString hd = sizedMovie("hd.mp4", 1920, 1080, 30, 0.5);
    if (!QFile::exists(fixture("hd.mkv"))) {
        ASSERT_TRUE(vdtest::runFfmpeg({"-i", hd, "-c", "copy", fixture("hd.mkv")}));
    }
    for (const QString& path : {hd, fixture("hd.mkv")}) {
        SCOPED_TRACE(path.toStdString());
        const QVPlayerItemPtr item = QVPlayerItem::create(path);
        ASSERT_TRUE(item);
        item->setOutputSize(QSizeF(1000, 1000));
        EXPECT_EQ(item->outputSize(), QSizeF(1008, 562));
        item->setOutputSize(QSizeF(0, 0));
        EXPECT_EQ(item->outputSize(), QSizeF(800, 450));
        item->setOutputSize(QSizeF(std::numeric_limits<double>::quiet_NaN(), 500));
        EXPECT_EQ(item->outputSize(), QSizeF(800, 450));
    }
}

TEST_F(PlayerItemTest, ReadsRotationLengthAndCodecNames)
{
    for (const auto& [name, orientation] : {std::pair{"rotated-90.mkv", 4}, std::pair{"rotated450.mkv", 3}}) {
        const QVPlayerItemPtr item = QVPlayerItem::create(decodetest::decoderFixture(name));
        ASSERT_TRUE(item) << name;
        EXPECT_EQ(item->orientation(), orientation) << name;
        // Quarter turns swap the shown size.
        EXPECT_EQ(item->videoSize(), QSizeF(240, 320)) << name;
    }

    const QString shortMovie = fixture("short.avi");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=0.6", "-c:v", "mpeg4",
                                   shortMovie}));
    const QVPlayerItemPtr item = QVPlayerItem::create(shortMovie);
    ASSERT_TRUE(item);
    EXPECT_NEAR(item->duration(), 0.6, 0.01);

    const struct
    {
        int id;
        const char* name;
    } codecs[] = {
        {AV_CODEC_ID_H264, "H264"},        {AV_CODEC_ID_HEVC, "H265"},      {AV_CODEC_ID_MPEG4, "MPEG-4"},
        {AV_CODEC_ID_PRORES, "Apple ProRes"}, {AV_CODEC_ID_AAC, "AAC"},     {AV_CODEC_ID_MP3, "MP3"},
        {AV_CODEC_ID_PCM_S16LE, "Linear PCM"}, {AV_CODEC_ID_AMR_NB, "AMR_NB"}, {AV_CODEC_ID_FLAC, "FLAC"},
        {AV_CODEC_ID_MP2, "MPEG Audio"},   {AV_CODEC_ID_WAVPACK, "WV"},     {AV_CODEC_ID_NONE, nullptr},
        {AV_CODEC_ID_VP9, "VP9"},          {AV_CODEC_ID_VORBIS, "VORBIS"},  {AV_CODEC_ID_DNXHD, nullptr},
    };
    for (const auto& c : codecs)
        EXPECT_EQ(QVPlayerItem::codecString(c.id), c.name ? QString(c.name) : QString()) << c.id;
}

TEST_F(PlayerItemTest, BaseInformationComesFromEitherEngine)
{
    const QVariantMap platform = QVPlayerItem::baseInfoWithFilePath(fixture("counter.mp4"));
    EXPECT_NEAR(platform.value("duration").toDouble(), 4.0, 0.05);
    EXPECT_EQ(platform.value("size").toSizeF(), QSizeF(160, 96));
    const QVariantMap decoder = QVPlayerItem::baseInfoWithFilePath(fixture("counter.avi"));
    EXPECT_NEAR(decoder.value("duration").toDouble(), 4.0, 0.05);
    EXPECT_EQ(decoder.value("size").toSizeF(), QSizeF(160, 96));
    EXPECT_TRUE(QVPlayerItem::baseInfoWithFilePath(fixture("missing.avi")).isEmpty());
}

// ---- Pacing with ticks by hand ---------------------------------------------

TEST_F(PlayerItemTest, TwentyFiveOfEverySixtyTicksDeliverAPicture)
{
    const QVPlayerItemPtr item = QVPlayerItem::create(fixture("counter.mkv"));
    ASSERT_TRUE(item);
    std::mutex lock;
    std::vector<int> shown;
    item->setPlayingHandler([&](const QVFramePtr& frame, QVPlayerItem&, float) {
        std::lock_guard guard(lock);
        shown.push_back(shownNumber(frame));
    });
    const auto delivered = [&] {
        std::lock_guard guard(lock);
        return shown.size();
    };
    item->displayYUVImage();
    item->displayYUVImage();
    vdtest::spin(100);
    EXPECT_EQ(delivered(), 0u);
    EXPECT_EQ(item->currentTime(), 0);
    item->displayYUVImage();
    ASSERT_TRUE(vdtest::waitUntil([&] { return delivered() == 1; }));
    EXPECT_FLOAT_EQ(item->currentTime(), 0.04f);
    for (int tick = 3; tick < 60; ++tick)
        item->displayYUVImage();
    ASSERT_TRUE(vdtest::waitUntil([&] { return delivered() == 25; }));
    vdtest::spin(50);
    std::lock_guard guard(lock);
    ASSERT_EQ(shown.size(), 25u);
    // Each delivery is the next picture.
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], int(i) + 1) << i;
    EXPECT_NEAR(item->currentFrameLocation(), 1.0, 0.001);
}

TEST_F(PlayerItemTest, TheRangeEndsForwardsAndInReverse)
{
    for (const QString& path : {fixture("counter.mp4"), fixture("counter.mkv")}) {
        SCOPED_TRACE(path.toStdString());
        const QVPlayerItemPtr item = QVPlayerItem::create(path);
        ASSERT_TRUE(item);
        std::atomic<int> stops{0};
        item->setStopHandler([&] {
            EXPECT_TRUE(platform::Dispatch::main()->isCurrent());
            ++stops;
        });
        item->setTrimTime(1.0f);
        item->setDuration(0.2f);
        // 0.2 s at 25 frames a second: the fifth slot reaches the end.
        int ticks = 0;
        while (stops == 0 && ticks < 60) {
            item->displayYUVImage();
            ++ticks;
            vdtest::waitForMainQueue();
        }
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(ticks, 12); // slot 5 comes with tick 12
        EXPECT_EQ(item->currentTime(), 0);

        item->setIsReverse(true);
        ASSERT_TRUE(item->isReverse());
        stops = 0;
        ticks = 0;
        while (stops == 0 && ticks < 60) {
            item->displayYUVImage();
            ++ticks;
            vdtest::waitForMainQueue();
        }
        EXPECT_EQ(stops, 1);
    }
}

TEST_F(PlayerItemTest, TheSpeedInForceFollowsTheCurveAndIsOneBeforeIt)
{
    for (const QString& path : {fixture("counter.mp4"), fixture("counter.mkv")}) {
        SCOPED_TRACE(path.toStdString());
        const QVPlayerItemPtr item = QVPlayerItem::create(path);
        ASSERT_TRUE(item);
        item->setSpeeds(playerItemSpeedPoints({{2, 2.0}, {3, 1.0}}));
        // setSpeeds gives the speed in force where the clock is: 0 s.
        EXPECT_FLOAT_EQ(item->currentSpeed(), 1.0f);
        item->syncSeekToTime(2.25f); // file time 2.5 s
        item->setSpeeds(item->speeds());
        EXPECT_FLOAT_EQ(item->currentSpeed(), 2.0f);

        // Play time and file time under trim 10 and (0, 2.0), (4, 1.0).
        item->setTrimTime(10);
        item->setSpeeds(playerItemSpeedPoints({{0, 2.0}, {4, 1.0}}));
        EXPECT_DOUBLE_EQ(item->videoTimeForPlayTime(1), 12);
        EXPECT_DOUBLE_EQ(item->videoTimeForPlayTime(3), 15);
        EXPECT_DOUBLE_EQ(item->playTimeForVideoTime(15), 3);
        EXPECT_FLOAT_EQ(item->speedForPlayTime(3), 1.0f);
    }
}

TEST_F(PlayerItemTest, SmallConstantSpeedChangesAreIgnoredAndFastSpeedEndsReverse)
{
    const QVPlayerItemPtr item = QVPlayerItem::create(fixture("counter.mkv"));
    ASSERT_TRUE(item);
    item->setSpeed(1.05f);
    EXPECT_EQ(item->speed(), 1.0f);
    EXPECT_TRUE(item->speeds().isEmpty());
    item->setSpeed(1.2f);
    EXPECT_EQ(item->speed(), 1.2f);
    ASSERT_EQ(item->speeds().size(), 1);
    EXPECT_DOUBLE_EQ(item->speeds().first()->time(), 0);
    EXPECT_FLOAT_EQ(float(item->speeds().first()->value()), 1.2f);
    EXPECT_FLOAT_EQ(item->currentSpeed(), 1.2f);

    item->setSpeeds({});
    item->setIsReverse(true);
    item->setIsReverse(true);
    ASSERT_TRUE(item->isReverse());
    item->setSpeeds(playerItemSpeedPoints({{0, 1.0}}));
    EXPECT_TRUE(item->isReverse());
    item->setSpeeds(playerItemSpeedPoints({{0, 2.0}}));
    EXPECT_FALSE(item->isReverse());
}

// ---- Transport ----------------------------------------------------------------

TEST_F(PlayerItemTest, PlaysOnceAndOnlyADecoderSeekPauses)
{
    for (const QString& path : {fixture("counter.mp4"), fixture("counter.mkv")}) {
        SCOPED_TRACE(path.toStdString());
        const QVPlayerItemPtr item = QVPlayerItem::create(path);
        ASSERT_TRUE(item);
        std::atomic<int> delivered{0};
        item->setPlayingHandler([&](const QVFramePtr&, QVPlayerItem&, float) { ++delivered; });
        item->play();
        item->play();
        EXPECT_TRUE(item->isPlaying());
        ASSERT_TRUE(vdtest::waitUntil([&] { return delivered >= 5; }));
        item->seekToTime(2.0f, true, false);
        EXPECT_EQ(item->isPlaying(), item->suppportAVPlayer());
        item->pause();
        EXPECT_FALSE(item->isPlaying());
        vdtest::waitForMainQueue();
        const int afterPause = delivered;
        vdtest::spin(200);
        // At most what was already on its way.
        EXPECT_LE(delivered - afterPause, 2);
    }
}

// The editor counts pictures at the project's rate, which need not be the
// movie's: at 30 a second on a 25-a-second movie, the count before 2.13 s
// falls at 2.1 s, inside the picture before the one there. An accurate seek's
// picture and clock stay where it was asked, also once the seeking ends
// (which seeks again to where the clock says).
TEST_F(PlayerItemTest, AnAccurateSeekKeepsItsPictureWhenTheSeekingEnds)
{
    const QVPlayerItemPtr item = QVPlayerItem::create(fixture("counter.mkv"));
    ASSERT_TRUE(item);
    ASSERT_FALSE(item->suppportAVPlayer());
    item->setPlayFPS(30);
    std::atomic<int> shown{-1};
    std::atomic<int> delivered{0};
    item->setPlayingHandler([&](const QVFramePtr& frame, QVPlayerItem&, float) {
        shown = shownNumber(frame);
        ++delivered;
    });
    const float asked = 2.13f;
    const int picture = int(asked * vdtest::CounterMovie::kRate);
    for (const float from : {0.0f, 3.0f}) {
        SCOPED_TRACE(from);
        item->seekToTime(from, true, true, false);
        item->willSeekToTime();
        item->seekToTime(asked, true, true, true);
        ASSERT_TRUE(vdtest::waitUntil([&] { return shown == picture; })) << shown;
        EXPECT_FLOAT_EQ(item->currentTime(), asked);
        const int before = delivered;
        item->stopSeekToTime();
        ASSERT_TRUE(vdtest::waitUntil([&] { return delivered > before; }));
        item->previewYUVImage();
        ASSERT_TRUE(vdtest::waitUntil([&] { return delivered > before + 1; }));
        EXPECT_EQ(shown, picture);
        EXPECT_FLOAT_EQ(item->currentTime(), asked);
    }
}

TEST_F(PlayerItemTest, StopEmptiesTheSoundAndThenTellsTheOwnerOnTheMainThread)
{
    const QVPlayerItemPtr item = QVPlayerItem::create(fixture("counter.mkv"));
    ASSERT_TRUE(item);
    auto frame = std::make_shared<engine::QVAudioFrame>();
    frame->setSamples(QByteArray(4096, 0));
    item->appendAudioFrames({frame});
    bool called = false;
    item->setStopHandler([&] {
        called = true;
        EXPECT_TRUE(platform::Dispatch::main()->isCurrent());
        EXPECT_TRUE(item->cacheAudioFrames().isEmpty());
    });
    std::thread([&] { item->stop(); }).join();
    ASSERT_TRUE(vdtest::waitUntil([&] { return called; }));
    EXPECT_EQ(item->lastSeekTime(), item->trimTime());
}

TEST_F(PlayerItemTest, ManySeeksWhilePlayingNeitherHangNorLeaveTheRange)
{
    for (const QString& path : {fixture("counter.mp4"), fixture("counter.mkv")}) {
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(path.toStdString() + (reverse ? " reverse" : " forward"));
            const QVPlayerItemPtr item = QVPlayerItem::create(path);
            ASSERT_TRUE(item);
            std::atomic<int> outside{0};
            item->setPlayingHandler([&](const QVFramePtr& frame, QVPlayerItem& owner, float time) {
                if (!frame || time < -0.001 || time > owner.originalDuration() + 0.05)
                    ++outside;
            });
            item->setIsReverse(reverse);
            for (int seek = 0; seek < 200; ++seek) {
                if (!item->isPlaying())
                    item->play();
                item->seekToTime(float((seek * 7) % 39) / 10.0f, seek % 2 == 0, seek % 3 == 0);
                if (seek % 10 == 0)
                    vdtest::spin(5);
            }
            item->pause();
            // The queues drain: a last picture fetch completes.
            std::atomic<bool> fetched{false};
            item->fetchFrameImageWithTime(1.0f, [&](const QImage&) { fetched = true; });
            EXPECT_TRUE(vdtest::waitUntil([&] { return bool(fetched); }, 20000));
            EXPECT_EQ(outside, 0);
        }
    }
}

} // namespace

namespace {

TEST_F(PlayerItemTest, AnItemPlayingItsSoundMayEndOnAnyThread)
{
    QVPlayerItemPtr item = QVPlayerItem::create(decodetest::decoderFixture("h264.mkv"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->audioControl());
    item->play();
    vdtest::spin(300);
    std::thread([owned = std::move(item)]() mutable { owned.reset(); }).join();
    // The sound output ends on the main queue.
    EXPECT_TRUE(vdtest::waitForMainQueue());
}

} // namespace

TEST_F(PlayerItemTest, AReadiedPlatformPlayerShowsTheStartAtOnce)
{
    for (const bool seekElsewhereFirst : {false, true}) {
        SCOPED_TRACE(seekElsewhereFirst ? "moved before its turn" : "readied");
        const QVPlayerItemPtr item = QVPlayerItem::create(fixture("counter.mp4"));
        ASSERT_TRUE(item && item->suppportAVPlayer());
        std::atomic<int> frames{0};
        item->setPlayingHandler([&](const QVFramePtr& frame, QVPlayerItem&, float) { frames += frame ? 1 : 0; });
        item->prepareToPlay();
        // Made on a worker: opening the file leaves this thread free.
        EXPECT_FALSE(item->player()->hasPlayer());
        ASSERT_TRUE(vdtest::waitUntil([&] { return item->isPreparedToPlay(); }));
        EXPECT_EQ(frames, 0);
        if (seekElsewhereFirst) {
            item->seekToTime(1.0f, true, false, true);
            EXPECT_FALSE(item->isPreparedToPlay());
            ASSERT_TRUE(vdtest::waitUntil([&] { return frames == 1; }));
        }
        const int before = frames;
        item->seekToTime(0, true, false, true);
        // The readied picture comes with the seek; a moved player seeks.
        EXPECT_EQ(frames, seekElsewhereFirst ? before : before + 1);
        ASSERT_TRUE(vdtest::waitUntil([&] { return frames == before + 1; }));
        EXPECT_NEAR(item->currentFrameLocation(), 0, 0.05);
        EXPECT_FALSE(item->isPreparedToPlay());
    }
}
