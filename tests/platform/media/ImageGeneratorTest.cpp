#include "platform/media/ImageGenerator.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/PlayerChecks.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

using platform::media::ImageGenerator;

namespace {

// The picture `ffmpeg -ss t -i path -frames:v 1` decodes, as BGRA bytes of
// the stored size or, given a size, scaled to it in its own format first
// (as ffmpeg's `scale` filter leaves a picture); empty when it gives none.
QByteArray ffmpegPictureAt(const QString& path, double time, QSize size = {})
{
    QStringList arguments{"-hide_banner", "-loglevel", "error",     "-ss", QString::number(time, 'f', 3),
                          "-i",           path,        "-frames:v", "1"};
    if (!size.isEmpty())
        arguments << "-vf"
                  << QStringLiteral("scale=%1:%2,format=yuv420p").arg(size.width()).arg(size.height());
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments + QStringList{"-f", "rawvideo", "-pix_fmt", "bgra", "-"});
    if (!ffmpeg.waitForFinished(60000))
        return {};
    return ffmpeg.readAllStandardOutput();
}

// Mean difference per colour byte between an image and BGRA bytes of its size.
double meanBgraDifference(const QImage& image, const QByteArray& bgra)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    if (qsizetype(pixels.width()) * pixels.height() * 4 != bgra.size())
        return 255;
    double sum = 0;
    const auto* reference = reinterpret_cast<const uchar*>(bgra.constData());
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* row = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width() * 4; ++x) {
            if (x % 4 != 3)
                sum += std::abs(int(row[x]) - int(reference[(qsizetype(y) * pixels.width() * 4) + x]));
        }
    }
    return sum / (double(pixels.width()) * pixels.height() * 3);
}

struct GeneratorCompletion
{
    double requested = 0;
    QImage image;
    double actual = 0;
    ImageGenerator::Result result = ImageGenerator::Result::Failed;
    std::thread::id thread;
};

// Collects completions; thread-safe.
class GeneratorCompletionLog
{
public:
    ImageGenerator::CompletionHandler handler()
    {
        return [this](double requested, const QImage& image, double actual, ImageGenerator::Result result,
                      const platform::Error&) {
            std::lock_guard guard(m_lock);
            m_completions.push_back({requested, image, actual, result, std::this_thread::get_id()});
        };
    }
    std::vector<GeneratorCompletion> completions() const
    {
        std::lock_guard guard(m_lock);
        return m_completions;
    }
    bool waitFor(size_t count) const
    {
        return vdtest::waitUntil([&] { return completions().size() >= count; }, 20000);
    }

private:
    mutable std::mutex m_lock;
    std::vector<GeneratorCompletion> m_completions;
};

class ImageGeneratorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        vdtest::MediaSpec pattern;
        pattern.seconds = 3;
        ASSERT_TRUE(vdtest::makeMedia(fixture("pattern.mp4"), pattern));
        ASSERT_TRUE(vdtest::CounterMovie::make(fixture("counter.mp4"), 3));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString fixture(const QString& name) { return folder->filePath(name); }

    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(ImageGeneratorTest, ExactTimesGiveThePicturesFfmpegDecodesThere)
{
    const QString path = fixture("pattern.mp4");
    ImageGenerator generator(path);
    generator.setRequestedTimeToleranceBefore(0);
    generator.setRequestedTimeToleranceAfter(0);
    EXPECT_EQ(generator.naturalSize(), QSize(320, 240));
    // Forward within a second, back, across key frames, between two pictures
    // and on one.
    const struct
    {
        double time;
        double pictureTime;
    } cases[] = {{0.0, 0.0},   {0.52, 0.52}, {0.6, 0.6}, {2.2, 2.2},
                 {1.01, 1.04}, {1.0, 1.0},   {0.0, 0.0}, {2.96, 2.96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        double actual = -1;
        platform::Error error;
        const QImage image = generator.copyImageAtTime(c.time, &actual, &error);
        ASSERT_FALSE(image.isNull()) << error.message().toStdString();
        EXPECT_EQ(image.size(), QSize(320, 240));
        EXPECT_NEAR(actual, c.pictureTime, 1e-3);
        EXPECT_LT(meanBgraDifference(image, ffmpegPictureAt(path, c.time)), 1.0);
    }
}

TEST_F(ImageGeneratorTest, ReadingOnGivesThePicturesThatSeeksGive)
{
    // Key pictures every 0.4 s and pictures stored out of order, so that
    // reading on from one time to the next passes key pictures.
    const QString path = fixture("keyed.mp4");
    ASSERT_TRUE(
        vdtest::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-c:v", "libx264",
                           "-preset", "ultrafast", "-g", "10", "-bf", "2", "-pix_fmt", "yuv420p", path}));
    const auto exactGenerator = [&] {
        auto generator = std::make_unique<ImageGenerator>(path);
        generator->setRequestedTimeToleranceBefore(0);
        generator->setRequestedTimeToleranceAfter(0);
        generator->setMaximumSize({160, 120});
        return generator;
    };
    // Forward at eleven a second to the end and past it, then back, the same
    // time twice, and forward again to the last picture.
    QList<double> times;
    for (int i = 0; i <= 33; ++i)
        times << i / 11.0;
    times << 10.0 << 1.3 << 1.3 << 0.5 << 2.99;
    const std::unique_ptr<ImageGenerator> reading = exactGenerator();
    GeneratorCompletionLog log;
    reading->generateImagesAsynchronously(times, log.handler());
    ASSERT_TRUE(log.waitFor(size_t(times.size())));
    const std::vector<GeneratorCompletion> completions = log.completions();
    for (qsizetype i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(times[i]);
        double seekTime = -1;
        // A generator of its own has to seek to every time.
        const QImage sought = exactGenerator()->copyImageAtTime(times[i], &seekTime);
        ASSERT_FALSE(sought.isNull());
        EXPECT_EQ(completions[size_t(i)].result, ImageGenerator::Result::Succeeded);
        EXPECT_EQ(completions[size_t(i)].actual, seekTime);
        EXPECT_TRUE(completions[size_t(i)].image == sought);
    }
    // The scaled pictures are those ffmpeg's scaler makes, up to rounding.
    const QImage scaled = exactGenerator()->copyImageAtTime(1.3);
    EXPECT_EQ(scaled.size(), QSize(160, 120));
    EXPECT_LT(meanBgraDifference(scaled, ffmpegPictureAt(path, 1.3, {160, 120})), 1.0);
}

TEST_F(ImageGeneratorTest, PastTheEndGivesTheLastPicture)
{
    ImageGenerator generator(fixture("counter.mp4"));
    generator.setRequestedTimeToleranceBefore(0);
    generator.setRequestedTimeToleranceAfter(0);
    for (double time : {2.99, 10.0}) {
        double actual = -1;
        const QImage image = generator.copyImageAtTime(time, &actual);
        EXPECT_EQ(vdtest::CounterMovie::number(image), 74) << time;
        EXPECT_NEAR(actual, 2.96, 1e-3);
    }
}

TEST_F(ImageGeneratorTest, PicturesFitInsideTheMaximumSizeAsStored)
{
    const QString turned = fixture("turned.mp4");
    ASSERT_TRUE(vdtest::runFfmpeg(
        {"-i", fixture("pattern.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90", turned}));
    ImageGenerator generator(turned);
    EXPECT_EQ(generator.naturalSize(), QSize(320, 240));
    EXPECT_NE(generator.preferredTransform(), QTransform());
    generator.setMaximumSize({100, 100});
    EXPECT_EQ(generator.copyImageAtTime(1).size(), QSize(100, 75));
    generator.setMaximumSize({640, 640});
    EXPECT_EQ(generator.copyImageAtTime(1).size(), QSize(320, 240)) << "never enlarged";
}

TEST_F(ImageGeneratorTest, DefaultTolerancesTakeTheKeyPictureBefore)
{
    ImageGenerator generator(fixture("counter.mp4"));
    double actual = -1;
    EXPECT_EQ(vdtest::CounterMovie::number(generator.copyImageAtTime(1.5, &actual)), 25);
    EXPECT_NEAR(actual, 1.0, 1e-3);
}

TEST_F(ImageGeneratorTest, RequestsCompleteInOrderOnOneWorkerThread)
{
    ImageGenerator generator(fixture("counter.mp4"));
    generator.setRequestedTimeToleranceBefore(0);
    generator.setRequestedTimeToleranceAfter(0);
    GeneratorCompletionLog log;
    const QList<double> times{2.0, 0.4, 1.2, 1.24, 0.0};
    generator.generateImagesAsynchronously(times, log.handler());
    // A synchronous request from another thread waits its turn.
    std::future<int> fromWorker = std::async(
        std::launch::async, [&] { return vdtest::CounterMovie::number(generator.copyImageAtTime(0.8)); });
    ASSERT_TRUE(log.waitFor(size_t(times.size())));
    EXPECT_EQ(fromWorker.get(), 20);
    const std::vector<GeneratorCompletion> completions = log.completions();
    for (size_t i = 0; i < completions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(completions[i].requested, times[qsizetype(i)]);
        EXPECT_EQ(completions[i].result, ImageGenerator::Result::Succeeded);
        EXPECT_EQ(vdtest::CounterMovie::number(completions[i].image), std::lround(times[qsizetype(i)] * 25));
        EXPECT_EQ(completions[i].thread, completions[0].thread);
        EXPECT_NE(completions[i].thread, std::this_thread::get_id());
    }
}

TEST_F(ImageGeneratorTest, ACompletionMayAskForAnotherPictureAtOnce)
{
    ImageGenerator generator(fixture("counter.mp4"));
    generator.setRequestedTimeToleranceBefore(0);
    generator.setRequestedTimeToleranceAfter(0);
    std::atomic<int> nested{-1};
    std::atomic<bool> done{false};
    generator.generateImagesAsynchronously(
        {0.4}, [&](double, const QImage&, double, ImageGenerator::Result, const platform::Error&) {
            nested = vdtest::CounterMovie::number(generator.copyImageAtTime(1.0));
            done = true;
        });
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.load(); }));
    EXPECT_EQ(nested, 25);
}

TEST_F(ImageGeneratorTest, CancelAndDestructionStillCompleteEveryRequest)
{
    QList<double> times;
    for (int i = 0; i < 40; ++i)
        times.append(2.9 - i * 0.07);
    GeneratorCompletionLog cancelled;
    {
        ImageGenerator generator(fixture("pattern.mp4"));
        generator.setRequestedTimeToleranceBefore(0);
        generator.setRequestedTimeToleranceAfter(0);
        generator.generateImagesAsynchronously(times, cancelled.handler());
        generator.cancelAllImageGeneration();
        ASSERT_TRUE(cancelled.waitFor(size_t(times.size())));
        // Requests after a cancel are served again.
        EXPECT_FALSE(generator.copyImageAtTime(1).isNull());
    }
    const std::vector<GeneratorCompletion> afterCancel = cancelled.completions();
    EXPECT_EQ(afterCancel.back().result, ImageGenerator::Result::Cancelled);
    for (size_t i = 0; i < afterCancel.size(); ++i)
        EXPECT_EQ(afterCancel[i].requested, times[qsizetype(i)]);

    GeneratorCompletionLog dropped;
    {
        ImageGenerator generator(fixture("pattern.mp4"));
        generator.generateImagesAsynchronously(times, dropped.handler());
    }
    const std::vector<GeneratorCompletion> afterDestruction = dropped.completions();
    ASSERT_EQ(afterDestruction.size(), size_t(times.size()))
        << "all completed before the destructor returned";
    EXPECT_EQ(afterDestruction.back().result, ImageGenerator::Result::Cancelled);
}

TEST_F(ImageGeneratorTest, ACompletionMayDropTheGenerator)
{
    const QList<double> times{0.2, 0.4, 0.6, 0.8};
    GeneratorCompletionLog log;
    auto generator = std::make_unique<ImageGenerator>(fixture("counter.mp4"));
    // The handler waits until the call that asks has returned.
    std::latch asked{1};
    const ImageGenerator::CompletionHandler keep = log.handler();
    generator->generateImagesAsynchronously(times, [&, keep](double requested, const QImage& image,
                                                             double actual, ImageGenerator::Result result,
                                                             const platform::Error& error) {
        asked.wait();
        // Destroyed on its own worker thread, which cannot wait for itself.
        generator.reset();
        keep(requested, image, actual, result, error);
    });
    asked.count_down();
    // The worker completes the rest after the generator is gone.
    ASSERT_TRUE(log.waitFor(size_t(times.size())));
    const std::vector<GeneratorCompletion> completions = log.completions();
    EXPECT_EQ(completions.front().result, ImageGenerator::Result::Succeeded);
    EXPECT_EQ(completions.back().result, ImageGenerator::Result::Cancelled);
}

TEST_F(ImageGeneratorTest, UnreadableFilesFailEveryRequest)
{
    const QString text = fixture("notes.mov");
    vdtest::writeFile(text, "not a movie at all");
    const QString cut = fixture("cut.mp4");
    ASSERT_TRUE(vdtest::CounterMovie::make(cut, 2, {"-movflags", "+faststart"}));
    QFile file(cut);
    ASSERT_TRUE(file.resize(file.size() / 2));
    const QString sound = fixture("sound.wav");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "sine=duration=1", sound}));

    for (const QString& path : {text, sound, fixture("missing.mp4")}) {
        SCOPED_TRACE(path.toStdString());
        ImageGenerator generator(path);
        platform::Error error;
        EXPECT_TRUE(generator.copyImageAtTime(0.5, nullptr, &error).isNull());
        EXPECT_FALSE(error.message().isEmpty());
        GeneratorCompletionLog log;
        generator.generateImagesAsynchronously({0, 1}, log.handler());
        ASSERT_TRUE(log.waitFor(2));
        EXPECT_EQ(log.completions()[1].result, ImageGenerator::Result::Failed);
    }
    // A movie cut short gives what it holds, or fails, and never hangs.
    ImageGenerator generator(cut);
    GeneratorCompletionLog log;
    generator.generateImagesAsynchronously({0.2, 1.0, 1.9}, log.handler());
    EXPECT_TRUE(log.waitFor(3));
}

} // namespace
