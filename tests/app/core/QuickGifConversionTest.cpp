#include "app/core/QuickGifConversion.h"

#include "platform/foundation/Guarded.h"
#include "support/Files.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace app {

namespace {

// Records the conversion's calls; its generator delivers the planned images
// on a thread of its own, then reports that it has finished.
class FakeGifNeighbours : public QuickGifNeighbours
{
public:
    std::optional<Choice> choice;
    MediaInfo media{4.0f, {1280, 720}};
    // One entry per image the generator delivers: false for a frame it could
    // not make.
    QList<bool> plannedFrames;

    struct Fetch
    {
        QString path;
        QSize size;
        double duration = 0;
        unsigned count = 0;
    };
    std::optional<Fetch> fetch;
    QString gifPath;
    unsigned count = 0;
    int saves = 0;
    QStringList panel;
    QString revealed;
    platform::Guarded<QList<double>> delays;
    platform::Guarded<QList<float>> progress;

    std::optional<Choice> chooseVideoWithGifSettings(unsigned fps, const QSizeF& videoSize,
                                                     const QStringList& extensions) override
    {
        offeredFps = fps;
        offeredSize = videoSize;
        offeredExtensions = extensions;
        return choice;
    }
    MediaInfo mediaInfo(const QString&) override { return media; }
    void fetchThumbnailImages(const QString& path, const QSize& size, double duration, unsigned n,
                              ImageHandler image, FinishedHandler finished) override
    {
        fetch = Fetch{path, size, duration, n};
        generator = std::thread([this, image, finished, size] {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            for (bool made : plannedFrames)
                image(made ? picture : QImage());
            finished();
        });
    }
    void startGif(const QString& path, unsigned n, unsigned loopCount) override
    {
        gifPath = path;
        count = n;
        loops = loopCount;
    }
    void addImageToGif(const QImage&, double delay) override
    {
        delays.with([&](QList<double>& d) { d << delay; });
    }
    void saveWithComplention(std::function<void(bool)> completion) override
    {
        ++saves;
        if (saveSucceeds)
            QFile(gifPath).open(QIODevice::WriteOnly);
        completion(saveSucceeds);
    }
    bool saveSucceeds = true;
    void showProgressPanel(const QString& title) override { panel << "show " + title; }
    void setProgress(float fraction) override
    {
        progress.with([&](QList<float>& p) { p << fraction; });
    }
    void closeProgressPanel() override { panel << "close"; }
    void revealFile(const QString& path) override { revealed = path; }

    void join()
    {
        if (generator.joinable())
            generator.join();
    }

    unsigned offeredFps = 0;
    QSizeF offeredSize;
    QStringList offeredExtensions;
    unsigned loops = 99;
    std::thread generator;
};

class QuickGifConversionTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override { neighbours->join(); }

    // Runs a conversion of `video` and waits until its panel closed.
    void convert(const QString& video)
    {
        neighbours->choice = QuickGifNeighbours::Choice{video, 10, {640, 360}};
        QuickGifConversion(neighbours).run();
        neighbours->join();
        vdtest::waitUntil([&] { return neighbours->panel.contains("close"); }, 10000);
    }

    QString downloads() const { return home.filePath("Downloads"); }
    std::shared_ptr<FakeGifNeighbours> neighbours = std::make_shared<FakeGifNeighbours>();
};

TEST_F(QuickGifConversionTest, FrameCountsAndSampleSizes)
{
    EXPECT_EQ(QuickGifConversion::frameCount(4.0f, 10), 41u);
    EXPECT_EQ(QuickGifConversion::frameCount(0.05f, 10), 1u);
    EXPECT_EQ(QuickGifConversion::frameCount(2.55f, 15), 39u);
    EXPECT_EQ(QuickGifConversion::frameCount(-1.0f, 10), 1u);

    const struct
    {
        QSizeF exportSize;
        QSizeF source;
        QSize expected;
    } cases[] = {
        {{640, 360}, {1280, 720}, {960, 540}},
        {{1280, 720}, {1280, 720}, {1280, 720}},
        {{720, 1280}, {1280, 720}, {1280, 720}},
        {{320, 240}, {1920, 1080}, {640, 360}},
        {{480, 480}, {720, 1280}, {720, 1279}},
        {{0, 0}, {1280, 720}, {}},
        {{640, 360}, {0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 of %3x%4")
                         .arg(c.exportSize.width())
                         .arg(c.exportSize.height())
                         .arg(c.source.width())
                         .arg(c.source.height())
                         .toStdString());
        EXPECT_EQ(QuickGifConversion::sampleSize(c.exportSize, c.source), c.expected);
    }
}

TEST_F(QuickGifConversionTest, ConvertsIntoTheDownloadsFolderAndShowsTheResult)
{
    for (int i = 0; i < 41; ++i)
        neighbours->plannedFrames << true;
    convert("/videos/Demo.mov");

    EXPECT_EQ(neighbours->offeredFps, 10u);
    EXPECT_EQ(neighbours->offeredSize, QSizeF(1920, 1081));
    EXPECT_TRUE(neighbours->offeredExtensions.contains("mov"));
    ASSERT_TRUE(neighbours->fetch.has_value());
    EXPECT_EQ(neighbours->fetch->count, 41u);
    EXPECT_EQ(neighbours->fetch->size, QSize(960, 540));
    EXPECT_DOUBLE_EQ(neighbours->fetch->duration, 4.0);
    EXPECT_EQ(neighbours->count, 41u);
    EXPECT_EQ(neighbours->loops, 0u);
    EXPECT_EQ(neighbours->gifPath, QDir(downloads()).filePath("Demo.gif"));

    const QList<double> delays = neighbours->delays.copy();
    EXPECT_EQ(delays.size(), 41);
    EXPECT_TRUE(std::all_of(delays.begin(), delays.end(), [](double d) { return d == 0.1; }));
    EXPECT_EQ(neighbours->saves, 1);
    EXPECT_EQ(neighbours->revealed, neighbours->gifPath);
    EXPECT_EQ(neighbours->panel, QStringList({"show Saving GIF...", "close"}));
    vdtest::waitUntil([&] { return neighbours->progress.copy().size() == 41; }, 10000);
    const QList<float> progress = neighbours->progress.copy();
    ASSERT_EQ(progress.size(), 41);
    EXPECT_FLOAT_EQ(progress.first(), 0.0f);
    EXPECT_FLOAT_EQ(progress.last(), 40.0f / 41.0f);
}

TEST_F(QuickGifConversionTest, AnExistingGifIsNeverReplaced)
{
    const QString existing = QDir(downloads()).filePath("Demo.gif");
    ASSERT_TRUE(vdtest::writeFile(existing, "keep me"));

    neighbours->plannedFrames = {true};
    neighbours->media.duration = 0;
    convert("/videos/Demo.mov");
    EXPECT_EQ(neighbours->gifPath, QDir(downloads()).filePath("Demo 1.gif"));
    EXPECT_EQ(vdtest::readFile(existing), "keep me");
}

TEST_F(QuickGifConversionTest, SavesExactlyOnceWhateverTheGeneratorDelivers)
{
    const struct
    {
        const char* name;
        QList<bool> frames;
        int added;
    } cases[] = {
        // Every frame arrives: the last one saves, the end of the generator
        // does not save again.
        {"all frames", QList<bool>(41, true), 41},
        // More images than frames: the surplus is dropped.
        {"surplus", QList<bool>(45, true), 41},
        // The generator ends early: what arrived is saved.
        {"early end", QList<bool>(7, true), 7},
        // Frames without a picture are skipped.
        {"gaps", QList<bool>{true, false, true, false, true}, 3},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        neighbours = std::make_shared<FakeGifNeighbours>();
        neighbours->plannedFrames = c.frames;
        convert(QStringLiteral("/videos/%1.mp4").arg(c.name));
        EXPECT_EQ(neighbours->saves, 1);
        EXPECT_EQ(neighbours->delays.copy().size(), c.added);
        EXPECT_EQ(neighbours->panel.count("close"), 1);
    }
}

TEST_F(QuickGifConversionTest, AGifThatWasNotWrittenIsNotShown)
{
    neighbours->saveSucceeds = false;
    neighbours->plannedFrames = {true};
    convert("/videos/Demo.mov");
    EXPECT_EQ(neighbours->saves, 1);
    EXPECT_TRUE(neighbours->revealed.isEmpty());
    EXPECT_EQ(neighbours->panel.count("close"), 1);
}

TEST_F(QuickGifConversionTest, CancellingTheChoiceDoesNothing)
{
    neighbours->choice.reset();
    QuickGifConversion(neighbours).run();
    EXPECT_FALSE(neighbours->fetch.has_value());
    EXPECT_TRUE(neighbours->panel.isEmpty());
    EXPECT_EQ(neighbours->saves, 0);
}

} // namespace

} // namespace app
