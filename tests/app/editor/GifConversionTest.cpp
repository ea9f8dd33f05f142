#include "app/editor/GifConversion.h"
#include "app/editor/GifFrameReading.h"

#include "platform/media/MediaAsset.h"
#include "support/Files.h"
#include "support/Images.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

namespace app {

namespace {

// What the file's own blocks say: whether the screen has a global colour
// table, and whether any graphic control extension marks a transparent
// colour. Walks the blocks as the format lays them out.
struct GifBlocks
{
    bool read = false;
    bool globalColourTable = false;
    bool transparency = false;
};

GifBlocks gifBlocks(const QByteArray& data)
{
    GifBlocks blocks;
    const auto byte = [&](qsizetype at) { return at < data.size() ? quint8(data.at(at)) : quint8(0); };
    const auto skipSubBlocks = [&](qsizetype at) {
        while (at < data.size() && byte(at) != 0)
            at += byte(at) + 1;
        return at + 1;
    };
    const auto tableSize = [](quint8 packed) { return (packed & 0x80) ? 3 * (2 << (packed & 0x07)) : 0; };
    if (!data.startsWith("GIF89a") || data.size() < 13)
        return blocks;
    blocks.globalColourTable = byte(10) & 0x80;
    qsizetype at = 13 + tableSize(byte(10));
    while (at < data.size()) {
        const quint8 introducer = byte(at);
        if (introducer == 0x3B) {
            blocks.read = true;
            break;
        }
        if (introducer == 0x21) {
            if (byte(at + 1) == 0xF9 && (byte(at + 3) & 0x01))
                blocks.transparency = true;
            at = skipSubBlocks(at + 2);
        } else if (introducer == 0x2C) {
            at = skipSubBlocks(at + 10 + tableSize(byte(at + 9)) + 1);
        } else {
            break;
        }
    }
    return blocks;
}

// FFmpeg's prober: each frame's display time, in the GIF's hundredths.
QStringList probedFrameDurations(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "packet=duration", "-of", "csv=p=0", path});
    probe.waitForFinished(20000);
    return QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class CountingDelegate : public GifConversionDelegate
{
public:
    void conversionFinished() override { ++finished; }
    int finished = 0;
};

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

TEST_F(GifConversionTest, ThreeFramesOfATenthLoopingForEverAsPlayersReadThem)
{
    auto delegate = std::make_shared<CountingDelegate>();
    GifConversion gif;
    gif.setDelegate(delegate);
    gif.setLoopCount(0);
    gif.setCount(3);
    gif.setGifURL(QUrl::fromLocalFile(path()));
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        gif.addImageToGif(picture(colour), 0.1);
    gif.saveGif();
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(gif.lastError().has_value());

    EXPECT_EQ(probedFrameDurations(path()), QStringList({"10", "10", "10"}));
    QImageReader reader(path());
    EXPECT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.loopCount(), -1) << "for ever";
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_FALSE(reader.read().isNull()) << frame;
        EXPECT_EQ(reader.nextImageDelay(), 100) << frame;
    }
    const GifBlocks blocks = gifBlocks(vdtest::readFile(path()));
    ASSERT_TRUE(blocks.read);
    EXPECT_TRUE(blocks.globalColourTable);
    EXPECT_FALSE(blocks.transparency);
}

TEST_F(GifConversionTest, TheLoopCountIsTheOneSetBeforeTheFileIsNamed)
{
    GifConversion gif;
    gif.setLoopCount(3);
    gif.setCount(2);
    gif.setGifPath(path());
    gif.setLoopCount(0);
    gif.setCount(7);
    EXPECT_EQ(gif.count(), 2u);
    gif.addImageToGif(picture(Qt::red), 0.1);
    gif.addImageToGif(picture(Qt::blue), 0.1);
    gif.saveWithComplention({});
    ASSERT_FALSE(gif.lastError().has_value());
    EXPECT_EQ(QImageReader(path()).loopCount(), 3);
}

TEST_F(GifConversionTest, AFolderThatCannotBeWrittenGivesAnErrorAndNoFile)
{
    // Root writes anywhere: a regular file stands where the folder should be.
    ASSERT_TRUE(vdtest::writeFile(home.filePath("Blocked"), "a file"));
    const QString gifPath = home.filePath("Blocked/Demo.gif");
    auto delegate = std::make_shared<CountingDelegate>();
    GifConversion gif;
    gif.setDelegate(delegate);
    gif.setGifURL(QUrl::fromLocalFile(gifPath));
    gif.addImageToGif(picture(Qt::red), 0.1);
    gif.saveGif();
    EXPECT_TRUE(gif.lastError().has_value());
    EXPECT_EQ(delegate->finished, 1) << "told either way";
    EXPECT_FALSE(QFile::exists(gifPath));
    EXPECT_EQ(QDir(home.path()).entryList({"*.gif*"}, QDir::Files), QStringList());

    // A delegate that has gone is not told.
    GifConversion orphan;
    orphan.setDelegate(std::make_shared<CountingDelegate>());
    orphan.setGifPath(path());
    orphan.addImageToGif(picture(Qt::red), 0.1);
    orphan.saveGif();
    EXPECT_EQ(orphan.delegate(), nullptr);
    EXPECT_FALSE(orphan.lastError().has_value());
}

TEST_F(GifConversionTest, AGifReadsBackIntoItsFramesDelaysAndSize)
{
    GifConversion gif;
    gif.setCount(3);
    gif.setGifPath(path());
    gif.addImageToGif(picture(Qt::red), 0.1);
    gif.addImageToGif(picture(Qt::green), 0.25);
    gif.addImageToGif(picture(Qt::blue), 0.5);
    gif.saveWithComplention({});
    ASSERT_FALSE(gif.lastError().has_value());

    QList<QImage> images;
    QList<double> delays;
    double total = 1.0;
    double width = 0;
    double height = 0;
    readGifFrames(QUrl::fromLocalFile(path()), images, delays, &total, &width, &height);
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(delays, QList<double>({0.1, 0.25, 0.5}));
    EXPECT_NEAR(total, 1.85, 1e-9) << "added to what was there";
    EXPECT_EQ(QSizeF(width, height), QSizeF(64, 48));
    EXPECT_GT(qBlue(images.at(2).pixel(10, 10)), 200);
    EXPECT_LT(qRed(images.at(2).pixel(10, 10)), 60);

    // Without the size pointers both stay; with only one neither is written.
    double onlyWidth = -1;
    readGifFrames(QUrl::fromLocalFile(path()), images, delays, nullptr, &onlyWidth, nullptr);
    EXPECT_EQ(images.size(), 6);
    EXPECT_EQ(onlyWidth, -1);
}

TEST_F(GifConversionTest, AFrameWithoutADelayGetsZeroAndWhatIsNoGifGivesNothing)
{
    // Two frames of one pixel: the first behind a graphic control extension
    // of 5 hundredths, the second behind none.
    const QByteArray frame = QByteArray::fromHex("2c00000000010001000002024401" "00");
    const QByteArray twoFrames = QByteArray("GIF89a") + QByteArray::fromHex("0100010080000000" "0000ffffff") +
                                 QByteArray::fromHex("21f90400050000" "00") + frame + frame +
                                 QByteArray::fromHex("3b");
    const QString mixed = home.filePath("mixed.gif");
    ASSERT_TRUE(vdtest::writeFile(mixed, twoFrames));
    QList<QImage> images;
    QList<double> delays;
    double total = 0;
    readGifFrames(QUrl::fromLocalFile(mixed), images, delays, &total);
    EXPECT_EQ(images.size(), 2);
    EXPECT_EQ(delays, QList<double>({0.05, 0.0})) << "aligned with the images";
    EXPECT_NEAR(total, 0.05, 1e-9);

    const QString text = home.filePath("notes.gif");
    ASSERT_TRUE(vdtest::writeFile(text, "not a picture at all"));
    for (const QUrl& url : {QUrl::fromLocalFile(text), QUrl::fromLocalFile(home.filePath("missing.gif")),
                            QUrl(QStringLiteral("https://example.invalid/a.gif"))}) {
        SCOPED_TRACE(url.toString().toStdString());
        QList<QImage> none;
        QList<double> noDelays{7};
        double untouched = 2;
        double w = 3;
        double h = 4;
        readGifFrames(url, none, noDelays, &untouched, &w, &h);
        EXPECT_TRUE(none.isEmpty());
        EXPECT_EQ(noDelays, QList<double>{7});
        EXPECT_EQ(untouched, 2);
        EXPECT_EQ(QSizeF(w, h), QSizeF(3, 4));
    }
}

} // namespace

} // namespace app
