#include "app/library/VideoDecoder.h"
#include "platform/media/ImageGenerator.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

// What a fetch delivered, in the order it came.
struct Delivery
{
    qint64 index = -1;
    int number = -1; // the counter's number, -1 without a picture
    QSize size;
    bool error = false;
    float time = 0;
    bool onMainThread = false;
};

struct Deliveries
{
    mutable QMutex mutex;
    QList<Delivery> list;

    VideoDecoder::Completion completion()
    {
        return [this](qint64 index, const QImage& image, const std::optional<platform::Error>& error, float time) {
            const QMutexLocker lock(&mutex);
            list << Delivery{index, vdtest::CounterMovie::number(image), image.size(), error.has_value(), time,
                             QThread::currentThread() == QCoreApplication::instance()->thread()};
        };
    }
    qsizetype count() const
    {
        const QMutexLocker lock(&mutex);
        return list.size();
    }
    QList<Delivery> all() const
    {
        const QMutexLocker lock(&mutex);
        return list;
    }
};

class VideoDecoderTest : public vdtest::TempHomeTest
{
protected:
    QString counter(double seconds)
    {
        const QString path = home.filePath(QStringLiteral("counter-%1.mp4").arg(seconds));
        EXPECT_TRUE(vdtest::CounterMovie::make(path, seconds));
        return path;
    }
};

TEST_F(VideoDecoderTest, ABatchComesAtExactlyItsTimesInOrderOffTheMainThread)
{
    const std::shared_ptr<VideoDecoder> decoder = VideoDecoder::decoderWithVideoPath(counter(2));
    ASSERT_TRUE(decoder);
    Deliveries got;
    decoder->asyncFetchImageWithtimes({0, 0.5, 1.0}, got.completion());
    ASSERT_TRUE(vdtest::waitUntil([&] { return got.count() == 3; }, 10000));
    const QList<Delivery> all = got.all();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].index, i);
        EXPECT_FLOAT_EQ(all[i].time, 0.5f * float(i));
        // 25 pictures a second: the pictures of 0, 0.5 and 1 s.
        EXPECT_EQ(all[i].number, int(std::lround(12.5 * i)));
        EXPECT_EQ(all[i].size, QSize(160, 96)) << "within 1024 × 768, the stored size";
        EXPECT_FALSE(all[i].error);
        EXPECT_FALSE(all[i].onMainThread);
    }
    const std::shared_ptr<platform::media::ImageGenerator> generator = decoder->generator();
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->requestedTimeToleranceBefore(), 0);
    EXPECT_EQ(generator->requestedTimeToleranceAfter(), 0);
    EXPECT_EQ(generator->maximumSize(), QSize(1024, 768));
}

TEST_F(VideoDecoderTest, TheSequentialFetchAllowsAnEleventhOfASecondWithinTheMovie)
{
    const std::shared_ptr<VideoDecoder> decoder = VideoDecoder::decoderWithVideoPath(counter(2));
    ASSERT_TRUE(decoder);
    struct Case
    {
        double time;
        double before;
        double after;
    };
    // On the 1/300 s grid: 1/11 s is 27/300.
    const Case cases[] = {{0, 0.09, 0}, {1.0, 0.09, 0.09}, {1.95, 0.05, 0.09}, {2.5, 0, 0.09}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Deliveries got;
        decoder->fetchImageWithtimes({c.time}, got.completion());
        ASSERT_TRUE(vdtest::waitUntil([&] { return got.count() == 1; }, 10000));
        EXPECT_NEAR(decoder->generator()->requestedTimeToleranceBefore(), c.before, 1e-9);
        EXPECT_NEAR(decoder->generator()->requestedTimeToleranceAfter(), c.after, 1e-9);
        EXPECT_NE(got.all().first().number, -1) << "a time past the end gives the last picture";
    }
}

TEST_F(VideoDecoderTest, SequentialPicturesComeOnTheMainThreadOneAfterAnother)
{
    const std::shared_ptr<VideoDecoder> decoder = VideoDecoder::decoderWithVideoPath(counter(2));
    ASSERT_TRUE(decoder);
    Deliveries got;
    const QList<double> times{1.5, 0.2, 0.8, 1.96};
    decoder->fetchImageWithtimes(times, QSizeF(80, 80), got.completion());
    ASSERT_TRUE(vdtest::waitUntil([&] { return got.count() == times.size(); }, 10000));
    const QList<Delivery> all = got.all();
    for (qsizetype i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].index, i);
        EXPECT_FLOAT_EQ(all[i].time, float(times[i]));
        EXPECT_TRUE(all[i].onMainThread);
        EXPECT_EQ(all[i].size, QSize(80, 48));
        // Within 1/11 s of the time (a picture every 1/25 s).
        EXPECT_LE(std::abs(all[i].number / 25.0 - times[i]), 1.0 / 11 + 1e-6) << all[i].number;
    }
}

TEST_F(VideoDecoderTest, TheDurationIsTheMovies)
{
    const QString movie = home.filePath("short.mp4");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2.5, .frameRate = 20}));
    const std::shared_ptr<VideoDecoder> decoder = VideoDecoder::decoderWithVideoPath(movie);
    ASSERT_TRUE(decoder);
    EXPECT_FLOAT_EQ(decoder->duration(), 2.5f);
    EXPECT_EQ(decoder->videoPath(), movie);
    ASSERT_TRUE(decoder->urlAsset().has_value());
    EXPECT_EQ(decoder->generator(), nullptr) << "made by the first fetch";
}

TEST_F(VideoDecoderTest, AMovieShownOnItsSideComesUpright)
{
    // Stored 320 × 240, red on the left and blue on the right, to be shown
    // turned by a quarter: as FFmpeg's own program shows it, 240 × 320 with
    // blue above red.
    const QString plain = home.filePath("plain.mp4");
    const QString turned = home.filePath("turned.mp4");
    ASSERT_TRUE(vdtest::runFfmpeg({"-filter_complex",
                                   "color=c=red:s=160x240:d=1[l];color=c=blue:s=160x240:d=1[r];[l][r]hstack",
                                   "-c:v", "libx264", "-pix_fmt", "yuv420p", plain}));
    ASSERT_TRUE(vdtest::runFfmpeg({"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90", turned}));
    const std::shared_ptr<VideoDecoder> decoder = VideoDecoder::decoderWithVideoPath(turned);
    ASSERT_TRUE(decoder);
    struct Case
    {
        QSizeF maximum;
        QSize size;
    };
    for (const Case& c : {Case{VideoDecoder::kDefaultMaximumSize, QSize(240, 320)}, Case{QSizeF(90, 90), QSize(68, 90)}}) {
        SCOPED_TRACE(c.size.width());
        QImage picture;
        decoder->asyncFetchImageWithtimes({0.5}, c.maximum,
                                          [&](qint64, const QImage& image, const std::optional<platform::Error>&,
                                              float) { picture = image; });
        ASSERT_TRUE(vdtest::waitUntil([&] { return !picture.isNull(); }, 10000));
        EXPECT_EQ(picture.size(), c.size);
        const QColor top = picture.pixelColor(picture.width() / 2, picture.height() / 8);
        const QColor bottom = picture.pixelColor(picture.width() / 2, picture.height() * 7 / 8);
        EXPECT_GT(top.blue(), 200);
        EXPECT_LT(top.red(), 60);
        EXPECT_GT(bottom.red(), 200);
        EXPECT_LT(bottom.blue(), 60);
    }
}

TEST_F(VideoDecoderTest, WhatCannotBeServedDeliversNothingOrAnError)
{
    ASSERT_TRUE(vdtest::writeFile(home.filePath("notes.mp4"), "no movie"));
    EXPECT_EQ(VideoDecoder::decoderWithVideoPath(home.filePath("notes.mp4")), nullptr);
    EXPECT_EQ(VideoDecoder::decoderWithVideoPath(home.filePath("missing.mp4")), nullptr);

    const QString movie = counter(1);
    // Without a block the pictures are made and nothing is delivered.
    std::shared_ptr<VideoDecoder> decoder = VideoDecoder::decoderWithVideoPath(movie);
    ASSERT_TRUE(decoder);
    decoder->asyncFetchImageWithtimes({0, 0.5}, nullptr);
    decoder->fetchImageWithtimes({0.2}, nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return decoder->generator() != nullptr; }));

    // A file without pictures: each time fails with the generator's error.
    const QString sound = home.filePath("tone.m4a");
    ASSERT_TRUE(vdtest::makeMedia(sound, {.seconds = 1, .audioFrequency = 440, .video = false}));
    decoder = VideoDecoder::decoderWithVideoPath(sound);
    ASSERT_TRUE(decoder);
    Deliveries got;
    decoder->asyncFetchImageWithtimes({0, 0.5}, got.completion());
    ASSERT_TRUE(vdtest::waitUntil([&] { return got.count() == 2; }, 10000));
    for (const Delivery& d : got.all()) {
        EXPECT_EQ(d.number, -1);
        EXPECT_TRUE(d.error);
    }
}

} // namespace

} // namespace app
