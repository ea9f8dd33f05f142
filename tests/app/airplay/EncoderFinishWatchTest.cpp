#include "app/airplay/EncoderFinishWatch.h"

#include "platform/media/PixelBuffer.h"
#include "tests/support/Files.h"
#include "tests/support/MovieChecks.h"
#include "tests/support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace encoder_finish_watch_test {

using app::EncoderFinishWatch;

struct Report
{
    int calls = 0;
    QString path;
    std::optional<platform::Error> error;
};

EncoderFinishWatch::Complention recordInto(Report& report)
{
    return [&report](const QString& path, const std::optional<platform::Error>& error) {
        ++report.calls;
        report.path = path;
        report.error = error;
    };
}

TEST(EncoderFinishWatch, TheEncodersReportOrTheDeadlineWhicheverComesFirstIsPassedOnOnce)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath("N.mp4");

    // The encoder reports in time: its report, and the deadline adds nothing.
    Report reported;
    auto handler = EncoderFinishWatch::watch(movie, recordInto(reported), 0.2);
    handler(movie, std::nullopt);
    EXPECT_TRUE(vdtest::waitForMainQueueDelay(0.4));
    EXPECT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.path, movie);
    EXPECT_FALSE(reported.error);

    // It never reports: at the deadline what was written goes on, with an
    // error; a report after that is ignored.
    ASSERT_TRUE(vdtest::writeFile(movie, "fragments so far"));
    Report late;
    handler = EncoderFinishWatch::watch(movie, recordInto(late), 0.2);
    ASSERT_TRUE(vdtest::waitUntil([&] { return late.calls > 0; }, 5000));
    EXPECT_EQ(late.path, movie);
    ASSERT_TRUE(late.error);
    EXPECT_EQ(late.error->domain, EncoderFinishWatch::kErrorDomain);
    handler(movie, std::nullopt);
    EXPECT_EQ(late.calls, 1);

    // Nothing written at all: no file to hand on.
    Report nothing;
    EncoderFinishWatch::watch(dir.filePath("never.mp4"), recordInto(nothing), 0.1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return nothing.calls > 0; }, 5000));
    EXPECT_TRUE(nothing.path.isEmpty());
    EXPECT_TRUE(nothing.error);
}

TEST(EncoderFinishWatch, AnEncoderThatFinishesReportsItsMovie)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath("N.mp4");
    auto encoder = app::AVEncoder::encoderWithFilePath(movie, QSizeF(320, 240), 20, 1);
    ASSERT_TRUE(encoder);
    encoder->setScaleType(1);
    encoder->startSession();
    auto picture = platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, 320, 240);
    encoder->encodeFrameWithBuffer(app::BufferObject::objectForPixbuffer(picture), {0, 20});
    encoder->encodeFrameWithBuffer(app::BufferObject::objectForPixbuffer(picture), {10, 20});
    Report report;
    EncoderFinishWatch::finish(encoder, recordInto(report));
    ASSERT_TRUE(vdtest::waitUntil([&] { return report.calls > 0; }, 15000));
    EXPECT_EQ(report.path, movie);
    EXPECT_FALSE(report.error);
    const vdtest::DecodedStream decoded = vdtest::decodeStream(movie, vdtest::StreamKind::Picture);
    EXPECT_TRUE(decoded.errors.isEmpty()) << decoded.errors.toStdString();
    EXPECT_GE(decoded.seconds, 0.45);
}

} // namespace encoder_finish_watch_test
