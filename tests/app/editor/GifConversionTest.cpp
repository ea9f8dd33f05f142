#include "app/editor/GifConversion.h"

#include "platform/media/MediaAsset.h"
#include "support/Files.h"
#include "support/Images.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace app {

namespace {

class GifConversionTest : public vdtest::TempHomeTest
{
protected:
    static QImage picture(const QColor& colour, QSize size = {64, 48})
    {
        return vdtest::filledImage(colour, size);
    }
    QString path() const { return home.filePath("Downloads/Demo.gif"); }
    void SetUp() override { QDir().mkpath(home.filePath("Downloads")); }
};

TEST_F(GifConversionTest, WritesEveryFrameWithItsDelay)
{
    GifConversion gif;
    gif.setLoopCount(0);
    gif.setCount(4);
    gif.setGifPath(path());
    // Frames arrive from a generator thread; a differently sized one is
    // fitted to the first.
    std::thread generator([&] {
        gif.addImageToGif(picture(Qt::red), 0.1);
        gif.addImageToGif(QImage(), 0.1);
        gif.addImageToGif(picture(Qt::green, {128, 96}), 0.1);
        gif.addImageToGif(picture(Qt::blue), 0.1);
        gif.addImageToGif(picture(Qt::white), 0.25);
    });
    generator.join();
    int completions = 0;
    gif.saveWithComplention([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(gif.lastError().has_value());

    EXPECT_TRUE(vdtest::readFile(path()).startsWith("GIF89a"));
    EXPECT_FALSE(QFile::exists(path() + ".partial"));

    const auto asset = platform::media::MediaAsset::open(path());
    ASSERT_TRUE(asset.has_value());
    const auto video = asset->tracksWithMediaType(platform::media::MediaType::Video);
    ASSERT_EQ(video.size(), 1);
    EXPECT_EQ(video.at(0).size, QSize(64, 48));
    int frames = 0;
    platform::media::MediaAsset::readVideoFrames(path(), [&](const platform::media::PixelBufferPtr&, double) {
        ++frames;
        return true;
    });
    EXPECT_EQ(frames, 4);
    // 0.1 + 0.1 + 0.1 + 0.25 seconds.
    EXPECT_NEAR(asset->duration(), 0.55, 0.02);
    const QImage red = platform::media::MediaAsset::imageAt(path(), 0);
    ASSERT_FALSE(red.isNull());
    EXPECT_GT(qRed(red.pixel(10, 10)), 200);
    EXPECT_LT(qGreen(red.pixel(10, 10)), 60);
}

TEST_F(GifConversionTest, AFailedSaveLeavesNothingBehind)
{
    ASSERT_TRUE(vdtest::writeFile(path(), "older file"));

    // No frames: nothing is written and the older file stays.
    GifConversion empty;
    empty.setGifPath(path());
    bool called = false;
    empty.saveWithComplention([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(empty.lastError().has_value());
    EXPECT_EQ(vdtest::readFile(path()), "older file");

    // A folder that cannot be written.
    GifConversion nowhere;
    nowhere.setGifPath(home.filePath("no/such/folder/x.gif"));
    nowhere.addImageToGif(picture(Qt::red), 0.1);
    nowhere.saveWithComplention({});
    EXPECT_TRUE(nowhere.lastError().has_value());
    EXPECT_FALSE(QFile::exists(home.filePath("no/such/folder/x.gif.partial")));

    // Frames after the save are ignored.
    GifConversion late;
    late.setGifPath(home.filePath("Downloads/late.gif"));
    late.addImageToGif(picture(Qt::red), 0.1);
    late.saveWithComplention({});
    late.addImageToGif(picture(Qt::blue), 0.1);
    EXPECT_FALSE(late.lastError().has_value());
}

} // namespace

} // namespace app
