#include "engine/model/QVImageSource.h"
#include "engine/model/GifFrameDelays.h"

#include "support/Files.h"
#include "support/Images.h"
#include "support/QtApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 1 x 1 GIF with one frame per entry: a delay in hundredths of a second,
// or -1 for a frame without a graphic control extension.
QByteArray gifWithDelays(const QList<int>& delays)
{
    QByteArray gif("GIF89a");
    gif.append("\x01\x00\x01\x00\x80\x00\x00", 7);                 // 1 x 1, global table of 2 colours
    gif.append("\x00\x00\x00\xff\xff\xff", 6);                     // black, white
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop forever
    for (const int delay : delays) {
        if (delay >= 0) {
            gif.append("\x21\xf9\x04\x00", 4);
            gif.append(char(delay & 0xff));
            gif.append(char(delay >> 8));
            gif.append("\x00\x00", 2);
        }
        gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif.append("\x02\x02\x44\x01\x00", 5);
    }
    gif.append('\x3b');
    return gif;
}

QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(vdtest::filledImage(Qt::red, size).save(path));
    return path;
}

} // namespace

TEST(GifFrameDelays, DelaysComeFromTheFilesOwnBlocks)
{
    const auto frames = gifFrameDelays(gifWithDelays({10, 10, 20, -1, 0, 1}));
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 6);
    EXPECT_DOUBLE_EQ((*frames)[0].delay, 0.1);
    EXPECT_DOUBLE_EQ((*frames)[2].delay, 0.2);
    EXPECT_FALSE((*frames)[3].hasControlExtension);
    EXPECT_EQ((*frames)[3].delay, 0);
    // Players stretch delays of 0.01 s and less to 0.1 s; the stored value stays.
    EXPECT_EQ((*frames)[4].delay, 0);
    EXPECT_DOUBLE_EQ((*frames)[4].clampedDelay, 0.1);
    EXPECT_DOUBLE_EQ((*frames)[5].delay, 0.01);
    EXPECT_DOUBLE_EQ((*frames)[5].clampedDelay, 0.1);
    EXPECT_DOUBLE_EQ((*frames)[2].clampedDelay, 0.2);

    EXPECT_FALSE(gifFrameDelays("PNG data"));
    const QByteArray whole = gifWithDelays({10, 10, 20});
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        const auto prefix = gifFrameDelays(whole.left(length));
        if (prefix) {
            ASSERT_LE(prefix->size(), 3);
        }
    }
}

TEST(QVImageSource, GifFramesAndDuration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anim.gif");
    ASSERT_TRUE(vdtest::writeFile(path, gifWithDelays({10, 10, 20})));
    const auto gif = QVImageSource::sourceWithFilePath(path);
    EXPECT_TRUE(gif->isGif());
    gif->fetchSourceData();
    EXPECT_EQ(gif->gifcount(), 3);
    EXPECT_NEAR(gif->gifDuration(), 0.4, 1e-9);
    EXPECT_EQ(gif->gifImageArray().size(), 3);

    const QString withoutControlPath = dir.filePath("b.gif");
    ASSERT_TRUE(vdtest::writeFile(withoutControlPath, gifWithDelays({10, -1})));
    const auto withoutControl = QVImageSource::sourceWithFilePath(withoutControlPath);
    withoutControl->fetchSourceData();
    EXPECT_NEAR(withoutControl->gifDuration(), 0.1, 1e-9);

    const QString mixedCasePath = dir.filePath("c.Gif");
    ASSERT_TRUE(vdtest::writeFile(mixedCasePath, gifWithDelays({10})));
    const auto mixedCase = QVImageSource::sourceWithFilePath(mixedCasePath);
    EXPECT_FALSE(mixedCase->isGif());
    mixedCase->fetchSourceData();
    EXPECT_TRUE(mixedCase->gifImageArray().isEmpty());

    const auto copy = std::static_pointer_cast<QVImageSource>(gif->copy());
    EXPECT_EQ(copy->gifImageArray().size(), 3);
    EXPECT_EQ(copy->gifcount(), 3);
}

TEST(QVImageSource, ThumbnailsAndKinds)
{
    QTemporaryDir dir;
    const auto wide = QVImageSource::sourceWithFilePath(writePicture(dir, "wide.png", {400, 200}));
    EXPECT_EQ(wide->subType(), 0);
    EXPECT_EQ(wide->duration(), 0);
    EXPECT_EQ(wide->thumbnailImage().size(), QSize(200, 100));
    EXPECT_EQ(wide->thunbnailImageWithImageSize(50, 50).size(), QSize(100, 50));

    const auto made = QVImageSource::create();
    EXPECT_EQ(made->subType(), QVSource::ClipSubType);
    EXPECT_EQ(made->duration(), 4.0);
    EXPECT_EQ(made->sourceType(), QVSource::ImageSource);

    // A sticker gets a thumbnail 120 wide when its file is set.
    auto sticker = std::make_shared<QVImageSource>();
    sticker->init();
    sticker->setSubType(QVSource::StickerSubType);
    sticker->setFilePath(writePicture(dir, "sticker.png", {400, 200}));
    EXPECT_EQ(sticker->thumbnail().size(), QSize(120, 60));
    EXPECT_EQ(sticker->originalSize(), QSizeF(400, 200));

    wide->setIsFillMode(true);
    wide->setIsTrack(true);
    wide->setTrackRect({1, 2, 3, 4});
    const auto copy = std::static_pointer_cast<QVImageSource>(wide->copy());
    EXPECT_TRUE(copy->isFillMode());
    EXPECT_FALSE(copy->isTrack());
    EXPECT_EQ(copy->trackRect(), QRectF());
    EXPECT_TRUE(wide->sourceInfo().value("isFillMode").toBool());
}

TEST(QVImageSource, BackgroundLoadIsStoredOnTheMainThread)
{
    QTemporaryDir dir;
    const QString first = writePicture(dir, "a.png", {64, 32});
    const auto source = QVImageSource::sourceWithFilePath(first);
    ASSERT_TRUE(vdtest::waitUntil([&] { return source->originalSize() == QSizeF(64, 32); }));

    // A load that finishes after the file changed does not overwrite the
    // newer picture.
    source->setFilePath(writePicture(dir, "b.png", {10, 20}));
    source->setFilePath(first);
    // Nothing shows when the dropped load is over: give both loads of these
    // tiny files ample time.
    vdtest::spin(200);
    EXPECT_EQ(source->originalSize(), QSizeF(64, 32));
    EXPECT_EQ(source->image().size(), QSize(64, 32));
}
