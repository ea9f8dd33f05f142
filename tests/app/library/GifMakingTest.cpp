#include "app/library/GifMaking.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"

#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace app {

namespace {

TEST(GifMakingTest, FramesShowTheirMomentsInOrderAcrossBatches)
{
    // Eleven frames a second of a 25-a-second counter: 34 frames, more than
    // either source is asked for at once, at times between the pictures.
    QTemporaryDir folder;
    const QString movie = folder.filePath("counter.mp4");
    ASSERT_TRUE(vdtest::CounterMovie::make(movie, 3));
    for (const GifMaking::FrameSource source : {GifMaking::FrameSource::Decoder, GifMaking::FrameSource::Thumbnails}) {
        SCOPED_TRACE(source == GifMaking::FrameSource::Decoder ? "decoder" : "thumbnails");
        GifMaking::Job job;
        job.frameSource = source;
        job.videoPath = movie;
        job.fps = 11;
        job.exportSize = QSizeF(160, 96);
        job.videoSize = QSizeF(160, 96);
        job.duration = 3;
        // The decoder hands its frames over on its own thread.
        QMutex lock;
        QList<int> numbers;
        std::atomic<int> finishes = 0;
        ASSERT_TRUE(GifMaking::fetchFrames(
            job,
            [&](const QImage& frame) {
                const QMutexLocker locked(&lock);
                numbers << vdtest::CounterMovie::number(frame);
            },
            [&] { ++finishes; }));
        ASSERT_TRUE(vdtest::waitUntil([&] { return finishes > 0; }, 20000));
        ASSERT_TRUE(vdtest::waitForMainQueue());
        vdtest::spin(100);
        EXPECT_EQ(finishes, 1);
        // Frame i is the first picture from i / 11 s on; the end has the last.
        QList<int> expected;
        for (int i = 0; i <= 33; ++i)
            expected << std::min((25 * i + 10) / 11, 74);
        const QMutexLocker locked(&lock);
        EXPECT_EQ(numbers, expected);
    }
}

TEST(GifMakingTest, AVideoWithoutFramesStartsNothing)
{
    GifMaking::Job job;
    job.videoPath = QStringLiteral("/nonexistent/movie.mp4");
    job.fps = 10;
    job.duration = 1;
    EXPECT_FALSE(GifMaking::fetchFrames(
        job, [](const QImage&) { ADD_FAILURE() << "no frame expected"; },
        [] { ADD_FAILURE() << "no end expected"; }));
}

} // namespace

} // namespace app
