#include "NumberedMovies.h"

#include "engine/decode/QVThumbnailGeneral.h"
#include "platform/media/PixelBuffer.h"
#include "support/Files.h"
#include "support/QtApp.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace engine;
using decodetest::numberedMovie;
using decodetest::shownFrameNumber;

namespace {

constexpr int kNumberedFps = 10;
constexpr int kNumberedFrames = 100;

QString tenSecondMovie(const QString& extension)
{
    return numberedMovie("ten-seconds." + extension, 320, 240, kNumberedFps, 10);
}

// The frame a fetch at a list of times shows for `seconds`: the one after the
// frame at that time, the last one past the end.
int frameAfter(double seconds)
{
    return std::min(int(std::floor(seconds * kNumberedFps + 1e-6)) + 1, kNumberedFrames - 1);
}

// What a fetch delivered, in the order it came, and whether every callback
// ran on the main thread.
struct Delivery
{
    QList<QVFramePtr> images;
    std::optional<QList<QVFramePtr>> completed;
    QStringList calls;
    bool allOnMainThread = true;

    void note(const QString& call)
    {
        calls << call;
        allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    QVThumbnailGeneral::ImageHandler image()
    {
        return [this](const QVFramePtr& frame) {
            note("image");
            images << frame;
        };
    }
    QVThumbnailGeneral::CompleteHandler complete()
    {
        return [this](const QList<QVFramePtr>& frames) {
            note("complete");
            completed = frames;
        };
    }
    QVThumbnailGeneral::FinishedHandler finished()
    {
        return [this] { note("finished"); };
    }
    bool waitFor(const QString& call, int timeoutMs = 20000)
    {
        return vdtest::waitUntil([&] { return calls.contains(call); }, timeoutMs);
    }
};

QList<double> positionsOf(const QList<QVFramePtr>& frames)
{
    QList<double> positions;
    for (const QVFramePtr& frame : frames)
        positions << frame->position();
    return positions;
}

// Each frame shows the frame after the one at its position.
void expectPicturesAtPositions(const QList<QVFramePtr>& frames, const QSizeF& size)
{
    for (const QVFramePtr& frame : frames) {
        SCOPED_TRACE(frame->position());
        EXPECT_EQ(frame->content().size(), size.toSize());
        EXPECT_EQ(shownFrameNumber(frame->content()), frameAfter(frame->position()));
    }
}

} // namespace

TEST(QVThumbnailGeneral, TheSizeFitsTheVideoWithAWidthRaisedPastAMultipleOfSixteen)
{
    struct Case
    {
        QSizeF video;
        QSizeF wanted;
        QSizeF size;
    };
    const Case cases[] = {
        {{1920, 1080}, {160, 90}, {176, 90}}, // 160 is a multiple of 16: raised by a whole 16
        {{1920, 1080}, {150, 90}, {160, 84}}, // 150 x 84.375, height cut to even
        {{320, 240}, {1000, 60}, {96, 60}},   // the height limits
        {{0, 0}, {160, 90}, {}},              // no picture to fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 into %3x%4")
                         .arg(c.video.width())
                         .arg(c.video.height())
                         .arg(c.wanted.width())
                         .arg(c.wanted.height())
                         .toStdString());
        EXPECT_EQ(QVThumbnailGeneral::fittedSize(c.video, c.wanted), c.size);
    }
}

TEST(QVThumbnailGeneral, RangeTimesAccumulateInSinglePrecisionAndNeverRunAway)
{
    // Ten tenths pass one in single precision, so the end is left out; three
    // thirds come to one exactly there (in double precision they fall short).
    const QList<double> tenths = QVThumbnailGeneral::timesInRange({0, 1}, 0.1f);
    ASSERT_EQ(tenths.size(), 10);
    EXPECT_NEAR(tenths.back(), 0.9, 1e-6);
    const QList<double> thirds = QVThumbnailGeneral::timesInRange({0, 1}, 1.0f / 3);
    ASSERT_EQ(thirds.size(), 4);
    EXPECT_EQ(thirds.back(), 1.0);
    EXPECT_EQ(QVThumbnailGeneral::timesInRange({2, 8}, 3), (QList<double>{2, 5, 8}));
    // Steps that would never reach the end give the start alone.
    for (const float step : {0.0f, -1.0f, NAN, INFINITY})
        EXPECT_EQ(QVThumbnailGeneral::timesInRange({1, 5}, step), QList<double>{1}) << step;
    EXPECT_TRUE(QVThumbnailGeneral::timesInRange({5, 1}, 1).isEmpty());
    // A step too small to move the sum stops after one time.
    EXPECT_EQ(QVThumbnailGeneral::timesInRange({1e8, 2e8}, 1).size(), 1);
}

TEST(QVThumbnailGeneral, RangeFormsDeliverTheirTimesOnTheMainThreadInOrder)
{
    const QString movie = tenSecondMovie("mp4");
    ASSERT_FALSE(movie.isEmpty());
    auto generator = QVThumbnailGeneral::initWithFilePath(movie);
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->videoSize(), QSizeF(320, 240));
    EXPECT_FLOAT_EQ(generator->fps(), kNumberedFps);
    EXPECT_NEAR(generator->duration(), 10, 0.01);
    generator->setSize({160, 90});
    EXPECT_EQ(generator->size(), QSizeF(128, 90));

    const QList<double> seconds{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    {
        SCOPED_TRACE("11 images over 10 s: one a second");
        Delivery delivery;
        generator->fetchThumbnailImagesWithTimeRange({0, 10}, 11, delivery.image(), delivery.finished());
        ASSERT_TRUE(delivery.waitFor("finished"));
        EXPECT_EQ(positionsOf(delivery.images), seconds);
        EXPECT_EQ(delivery.calls.count("finished"), 1);
        EXPECT_EQ(delivery.calls.back(), "finished");
        EXPECT_TRUE(delivery.allOnMainThread);
        expectPicturesAtPositions(delivery.images, generator->size());
    }
    {
        SCOPED_TRACE("1 image: the whole range is the step");
        Delivery delivery;
        generator->fetchThumbnailImagesWithTimeRange({0, 10}, 1, delivery.image(), delivery.finished());
        ASSERT_TRUE(delivery.waitFor("finished"));
        EXPECT_EQ(positionsOf(delivery.images), (QList<double>{0, 10}));
    }
    {
        SCOPED_TRACE("10 with a complete callback: a tenth of the range a step, both ends");
        Delivery delivery;
        generator->fetchThumbnailImagesWithTimeRange({0, 10}, 10, delivery.complete());
        ASSERT_TRUE(delivery.waitFor("complete"));
        ASSERT_TRUE(delivery.completed);
        EXPECT_EQ(positionsOf(*delivery.completed), seconds);
        EXPECT_TRUE(delivery.allOnMainThread);
        expectPicturesAtPositions(*delivery.completed, generator->size());
    }
    {
        SCOPED_TRACE("all three callbacks: images, then the list, then finished");
        Delivery delivery;
        generator->fetchThumbnailImagesWithRange({2, 3}, 0.5f, delivery.complete(), delivery.image(),
                                                 delivery.finished());
        ASSERT_TRUE(delivery.waitFor("finished"));
        EXPECT_EQ(delivery.calls, (QStringList{"image", "image", "image", "complete", "finished"}));
        EXPECT_EQ(positionsOf(*delivery.completed), (QList<double>{2, 2.5, 3}));
        EXPECT_EQ(*delivery.completed, delivery.images);
    }
}

TEST(QVThumbnailGeneral, FetchesOfOneGeneratorTakeTurnsOnItsDecoder)
{
    auto generator = QVThumbnailGeneral::initWithFilePath(tenSecondMovie("mp4"));
    ASSERT_TRUE(generator);
    generator->setSize({320, 240});
    // Two lists that seek back and forth, asked for at once, and single
    // pictures read meanwhile on this thread: had they shared the decoder,
    // pictures would come from the other's times.
    const QList<double> forwards{0.5, 4.2, 8.7, 1.1, 9.3, 2.6, 7.4};
    const QList<double> backwards{9.8, 0.3, 6.6, 3.3, 5.5, 0.0, 8.1};
    Delivery first;
    Delivery second;
    qsizetype secondCallsWhenFirstFinished = -1;
    generator->fetchThumbnailImagesWithTimesArray(forwards, first.image(), [&] {
        first.note("finished");
        secondCallsWhenFirstFinished = second.calls.size();
    });
    generator->fetchThumbnailImagesWithTimesArray(backwards, second.image(), second.finished());
    // A single picture is a quick one: at most its time, at most a group
    // of pictures (a second) before it.
    for (const double seconds : {2.5, 7.9, 0.4}) {
        const int shown = shownFrameNumber(generator->fetchThumbnailImageAtTime(seconds));
        EXPECT_LE(shown, seconds * kNumberedFps) << seconds;
        EXPECT_GE(shown, (seconds - 1) * kNumberedFps) << seconds;
    }
    ASSERT_TRUE(first.waitFor("finished"));
    ASSERT_TRUE(second.waitFor("finished"));
    EXPECT_EQ(positionsOf(first.images), forwards);
    EXPECT_EQ(positionsOf(second.images), backwards);
    expectPicturesAtPositions(first.images, generator->size());
    expectPicturesAtPositions(second.images, generator->size());
    // The first list was done before the second began.
    EXPECT_EQ(secondCallsWhenFirstFinished, 0);
}

TEST(QVThumbnailGeneral, CancelStopsTheRunningFetchWhichStillCompletes)
{
    auto generator = QVThumbnailGeneral::initWithFilePath(tenSecondMovie("mp4"));
    ASSERT_TRUE(generator);
    generator->setSize({160, 120});
    QList<double> everyTenth;
    for (int i = 0; i < kNumberedFrames; ++i)
        everyTenth << (kNumberedFrames - 1 - i) / double(kNumberedFps);

    Delivery cancelled;
    generator->fetchThumbnailImagesWithTimesArray(everyTenth, cancelled.complete(), cancelled.image(),
                                                  cancelled.finished());
    ASSERT_TRUE(cancelled.waitFor("image"));
    generator->cancel();
    // A fetch asked for after the cancel runs whole.
    Delivery after;
    generator->fetchThumbnailImageWithTimesArray({1, 2}, after.complete());

    ASSERT_TRUE(cancelled.waitFor("finished"));
    ASSERT_TRUE(cancelled.completed);
    EXPECT_LT(cancelled.completed->size(), everyTenth.size());
    EXPECT_EQ(*cancelled.completed, cancelled.images);
    EXPECT_EQ(cancelled.calls.mid(cancelled.calls.size() - 2), (QStringList{"complete", "finished"}));
    expectPicturesAtPositions(cancelled.images, generator->size());

    ASSERT_TRUE(after.waitFor("complete"));
    EXPECT_EQ(positionsOf(*after.completed), (QList<double>{1, 2}));
}

TEST(QVThumbnailGeneral, AMatroskaMovieIsReadByTheEnginesDecoder)
{
    auto generator = QVThumbnailGeneral::initWithFilePath(tenSecondMovie("mkv"));
    ASSERT_TRUE(generator);
    EXPECT_TRUE(generator->canFetch());
    generator->setSize({160, 90});
    Delivery delivery;
    generator->fetchThumbnailImagesWithTimesArray({0.25, 5, 9.5}, delivery.image(), delivery.finished());
    ASSERT_TRUE(delivery.waitFor("finished"));
    EXPECT_EQ(positionsOf(delivery.images), (QList<double>{0.25, 5, 9.5}));
    expectPicturesAtPositions(delivery.images, generator->size());
}

TEST(QVThumbnailGeneral, FilesThatCannotBeReadGiveNoGeneratorOrOneThatCallsNothing)
{
    QTemporaryDir folder;
    EXPECT_FALSE(QVThumbnailGeneral::initWithFilePath(QString()));
    EXPECT_FALSE(QVThumbnailGeneral::initWithFilePath(folder.filePath("missing.mp4")));

    const QString text = folder.filePath("text.mov");
    vdtest::writeFile(text, "not a movie at all");
    auto generator = QVThumbnailGeneral::initWithFilePath(text);
    ASSERT_TRUE(generator);
    EXPECT_FALSE(generator->canFetch());
    generator->setSize({160, 90});
    Delivery delivery;
    generator->fetchThumbnailImagesWithTimesArray({0, 1}, delivery.complete(), delivery.image(),
                                                  delivery.finished());
    EXPECT_TRUE(generator->fetchThumbnailImageAtTime(0).isNull());
    vdtest::spin(100);
    EXPECT_TRUE(delivery.calls.isEmpty());
}

TEST(QVThumbnailGeneral, APixelBufferRecordIsScaledToTheSizeAndTurnedUpright)
{
    auto generator = QVThumbnailGeneral::initWithFilePath(tenSecondMovie("mp4"));
    ASSERT_TRUE(generator);
    generator->setSize({160, 120});
    AVFrameData record;
    record.kind = AVFrameData::PixelBufferPicture;
    record.width = 64;
    record.height = 48;
    record.displayTime = 1.5f;
    record.rotation = 90;
    record.pixelBuffer =
        platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, record.width, record.height);
    ASSERT_TRUE(record.pixelBuffer);
    const QVFramePtr frame = generator->generateFrameWithFrameData(record);
    EXPECT_DOUBLE_EQ(frame->position(), 1.5);
    // The picture is made at 176 x 120, then turned a quarter.
    EXPECT_EQ(frame->content().size(), QSize(120, 176));
}
