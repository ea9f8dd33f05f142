#include "engine/decode/QVThumbnailGeneral.h"
#include "platform/media/PixelBuffer.h"
#include "support/Files.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace engine;
using vdtest::CounterMovie;

namespace {

constexpr int kCounterFrames = 250; // ten seconds

// The ten-second counter movie in a container of the extension, made once
// per test program.
QString tenSecondCounter(const QString& extension)
{
    static QTemporaryDir folder;
    static QMap<QString, QString> made;
    if (!made.contains(extension)) {
        const QString path = folder.filePath("counter." + extension);
        made[extension] = CounterMovie::make(path, 10) ? path : QString();
    }
    return made[extension];
}

// The frame shown at a time, and the first one that starts at or after it.
int frameAt(double seconds)
{
    return std::min(int(std::floor(seconds * CounterMovie::kRate + 1e-6)), kCounterFrames - 1);
}
int frameFrom(double seconds)
{
    return std::min(int(std::ceil(seconds * CounterMovie::kRate - 1e-6)), kCounterFrames - 1);
}

// The two ways a generator reads: the player takes MP4 and shows the frame at
// each time (at a frame's border, the next one, as ffmpeg's program does);
// Matroska is left to the decoder, which reads on to the frame after the one
// at the time (or stays on that one, where the decoder's frame count, taken
// from the frame's time, falls a hair short of its index).
struct ReadingPath
{
    const char* name;
    const char* extension;
    bool throughPlayer;

    bool showsTheFrameFor(int shown, double seconds) const
    {
        if (throughPlayer)
            return shown == frameAt(seconds) || shown == frameFrom(seconds);
        return shown == frameAt(seconds) || shown == std::min(frameAt(seconds) + 1, kCounterFrames - 1);
    }
};
const ReadingPath kReadingPaths[] = {{"player", "mp4", true}, {"decoder", "mkv", false}};

std::unique_ptr<QVThumbnailGeneral> counterGenerator(const ReadingPath& path)
{
    const QString movie = tenSecondCounter(path.extension);
    if (movie.isEmpty())
        return nullptr;
    auto generator = QVThumbnailGeneral::initWithFilePath(movie);
    if (generator)
        generator->setSize({160, 90});
    return generator;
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
        allOnMainThread =
            allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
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
        return [this] {
            note("finished");
        };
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

// Each frame with a picture shows the path's frame for its position, within
// `size`.
void expectPicturesAtPositions(const ReadingPath& path, const QList<QVFramePtr>& frames, const QSizeF& size)
{
    for (const QVFramePtr& frame : frames) {
        if (frame->content().isNull())
            continue;
        SCOPED_TRACE(frame->position());
        EXPECT_LE(frame->content().width(), size.width());
        EXPECT_EQ(frame->content().height(), size.height());
        const int shown = CounterMovie::number(frame->content());
        EXPECT_TRUE(path.showsTheFrameFor(shown, frame->position())) << path.name << " showed " << shown;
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
    const QList<double> seconds{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const ReadingPath& path : kReadingPaths) {
        SCOPED_TRACE(path.name);
        const auto generator = counterGenerator(path);
        ASSERT_TRUE(generator);
        EXPECT_EQ(bool(generator->player()), path.throughPlayer);
        EXPECT_EQ(generator->videoSize(), QSizeF(160, 96));
        EXPECT_FLOAT_EQ(generator->fps(), CounterMovie::kRate);
        EXPECT_NEAR(generator->duration(), 10, 0.05);
        EXPECT_EQ(generator->size(), QSizeF(160, 90));
        {
            SCOPED_TRACE("11 images over 10 s: one a second");
            Delivery delivery;
            generator->fetchThumbnailImagesWithTimeRange({0, 10}, 11, delivery.image(), delivery.finished());
            ASSERT_TRUE(delivery.waitFor("finished"));
            EXPECT_EQ(positionsOf(delivery.images), seconds);
            EXPECT_EQ(delivery.calls.count("finished"), 1);
            EXPECT_EQ(delivery.calls.back(), "finished");
            EXPECT_TRUE(delivery.allOnMainThread);
            for (const QVFramePtr& frame : delivery.images)
                EXPECT_FALSE(frame->content().isNull()) << frame->position();
            expectPicturesAtPositions(path, delivery.images, generator->size());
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
            expectPicturesAtPositions(path, *delivery.completed, generator->size());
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
}

TEST(QVThumbnailGeneral, FetchesOfOneGeneratorTakeTurns)
{
    for (const ReadingPath& path : kReadingPaths) {
        SCOPED_TRACE(path.name);
        const auto generator = counterGenerator(path);
        ASSERT_TRUE(generator);
        // Two lists that seek back and forth, asked for at once, and single
        // pictures read meanwhile on this thread: had they shared a reader,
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
        for (const double seconds : {2.5, 7.9, 0.4}) {
            const int shown = CounterMovie::number(generator->fetchThumbnailImageAtTime(seconds));
            if (path.throughPlayer) {
                EXPECT_TRUE(path.showsTheFrameFor(shown, seconds)) << seconds << ": " << shown;
            } else {
                // The decoder's single picture is a quick one: at most a
                // group of pictures (a second) before its time, and after it
                // only by the 0.2 s within which a seek keeps the picture the
                // decoder holds (a list's fetch may have just left it there).
                EXPECT_LE(shown, frameAt(seconds + 0.2)) << seconds;
                EXPECT_GE(shown, frameAt(seconds - 1)) << seconds;
            }
        }
        ASSERT_TRUE(first.waitFor("finished"));
        ASSERT_TRUE(second.waitFor("finished"));
        EXPECT_EQ(positionsOf(first.images), forwards);
        EXPECT_EQ(positionsOf(second.images), backwards);
        expectPicturesAtPositions(path, first.images, generator->size());
        expectPicturesAtPositions(path, second.images, generator->size());
        // The first list was done before the second began.
        EXPECT_EQ(secondCallsWhenFirstFinished, 0);
    }
}

TEST(QVThumbnailGeneral, ACancelledFetchStillCompletes)
{
    // Backwards, a frame apart: the decoder must not keep a nearby picture.
    QList<double> everyFrame;
    for (int i = 0; i < kCounterFrames; ++i)
        everyFrame << (kCounterFrames - 1 - i) / CounterMovie::kRate;
    for (const ReadingPath& path : kReadingPaths) {
        SCOPED_TRACE(path.name);
        const auto generator = counterGenerator(path);
        ASSERT_TRUE(generator);
        Delivery cancelled;
        generator->fetchThumbnailImagesWithTimesArray(everyFrame, cancelled.complete(), cancelled.image(),
                                                      cancelled.finished());
        ASSERT_TRUE(cancelled.waitFor("image"));
        generator->cancel();
        // A fetch asked for after the cancel runs whole.
        Delivery after;
        generator->fetchThumbnailImageWithTimesArray({1, 2}, after.complete());

        ASSERT_TRUE(cancelled.waitFor("finished"));
        ASSERT_TRUE(cancelled.completed);
        EXPECT_EQ(cancelled.calls.mid(cancelled.calls.size() - 2), (QStringList{"complete", "finished"}));
        expectPicturesAtPositions(path, cancelled.images, generator->size());
        const auto made = std::count_if(cancelled.images.begin(), cancelled.images.end(),
                                        [](const QVFramePtr& frame) { return !frame->content().isNull(); });
        EXPECT_LT(made, everyFrame.size());
        if (path.throughPlayer) {
            // Every time still gets its frame, the rest without a picture;
            // the list comes in time order.
            EXPECT_EQ(cancelled.images.size(), everyFrame.size());
            const QList<double> completed = positionsOf(*cancelled.completed);
            EXPECT_TRUE(std::is_sorted(completed.begin(), completed.end()));
            EXPECT_EQ(completed.size(), everyFrame.size());
        } else {
            // The decoder stops before its next time.
            EXPECT_EQ(*cancelled.completed, cancelled.images);
            EXPECT_EQ(cancelled.images.size(), made);
        }

        ASSERT_TRUE(after.waitFor("complete"));
        EXPECT_EQ(positionsOf(*after.completed), (QList<double>{1, 2}));
        expectPicturesAtPositions(path, *after.completed, generator->size());
    }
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
    auto generator = QVThumbnailGeneral::initWithFilePath(tenSecondCounter("mkv"));
    ASSERT_TRUE(generator);
    generator->setSize({160, 120});
    AVFrameData record;
    record.kind = AVFrameData::PixelBufferPicture;
    record.width = 64;
    record.height = 48;
    record.displayTime = 1.5f;
    record.rotation = 90;
    record.pixelBuffer = platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32,
                                                              record.width, record.height);
    ASSERT_TRUE(record.pixelBuffer);
    const QVFramePtr frame = generator->generateFrameWithFrameData(record);
    EXPECT_DOUBLE_EQ(frame->position(), 1.5);
    // The picture is made at 176 x 96, then turned a quarter.
    EXPECT_EQ(frame->content().size(), QSize(96, 176));
}
