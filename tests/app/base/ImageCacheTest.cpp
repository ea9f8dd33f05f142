#include "app/base/ImageCache.h"

#include "support/Images.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace app {

namespace {

QImage testImage(const QColor& color = Qt::red)
{
    return vdtest::filledImage(color, {32, 24});
}

bool isInside(const QString& path, const QString& folder)
{
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + "/");
}

} // namespace

class ImageCacheTest : public vdtest::TempHomeTest
{
};

TEST_F(ImageCacheTest, EntriesAreFilesInTheCacheFolder)
{
    const QString folder = ImageCache::tempDirectory();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(isInside(folder, home.filePath("tmp")));
    EXPECT_EQ(QFileInfo(folder).fileName(), "Cache Sources");
    EXPECT_EQ(ImageCache::imagePathWithAppendName("Thumbs"), folder + "/Thumbs");

    ASSERT_TRUE(ImageCache::writeImage(testImage(), "Thumbs/abc/1.jpg"));
    const QString path = folder + "/Thumbs/abc/1.jpg";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3).startsWith("\xff\xd8\xff")); // JPEG
    const QImage read = ImageCache::imageWithAppendName("Thumbs/abc/1.jpg");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(32, 24));
    EXPECT_TRUE(ImageCache::imageWithAppendName("Thumbs/abc/2.jpg").isNull());
}

TEST_F(ImageCacheTest, NothingIsWrittenWithoutAnImageOrAName)
{
    EXPECT_FALSE(ImageCache::writeImage(QImage(), "Thumbs/x/1.jpg"));
    EXPECT_TRUE(
        QFileInfo(ImageCache::tempDirectory() + "/Thumbs/x").isDir()); // the folder is made all the same
    EXPECT_FALSE(QFile::exists(ImageCache::tempDirectory() + "/Thumbs/x/1.jpg"));
    EXPECT_FALSE(ImageCache::writeImage(testImage(), ""));
    EXPECT_FALSE(ImageCache::writeImage(testImage(), "/./"));
}

TEST_F(ImageCacheTest, NoNameReachesOutsideTheCacheFolder)
{
    const QString folder = ImageCache::tempDirectory();
    for (const char* name :
         {"../../escaped.jpg", "/etc/escaped.jpg", "a/../../../escaped.jpg", "..", "./../x"}) {
        const QString path = ImageCache::imagePathWithAppendName(name);
        EXPECT_TRUE(isInside(path, folder)) << name << " -> " << path.toStdString();
        EXPECT_TRUE(ImageCache::writeImage(testImage(), name));
        EXPECT_TRUE(QFile::exists(path)) << name;
    }
    EXPECT_FALSE(QFile::exists(home.filePath("tmp/escaped.jpg")));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("../escaped.jpg")));
    EXPECT_TRUE(isInside(
        ImageCache::imagePathWithAppendName(ImageCache::nameForAddress("https://h/../../../x")), folder));
}

TEST_F(ImageCacheTest, AddressesAreFetchedOnceAndCached)
{
    const QString source = home.filePath("picture.png");
    ASSERT_TRUE(testImage(Qt::blue).save(source));
    const QString address = QUrl::fromLocalFile(source).toString();

    const QImage first = ImageCache::imageWithPath(address);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(QFile::exists(ImageCache::imagePathWithAppendName(ImageCache::nameForAddress(address))));
    ASSERT_TRUE(QFile::remove(source));
    EXPECT_FALSE(ImageCache::imageWithPath(address).isNull()); // from the cache now

    EXPECT_TRUE(
        ImageCache::imageWithPath(QUrl::fromLocalFile(home.filePath("none.png")).toString()).isNull());
    EXPECT_TRUE(ImageCache::imageWithPath("http://127.0.0.1:1/unreachable.png").isNull());
    EXPECT_TRUE(ImageCache::imageWithPath("ftp://example.com/a.png").isNull());
    EXPECT_TRUE(ImageCache::imageWithPath("").isNull());
}

TEST_F(ImageCacheTest, LoadingCallsBackAtOnceOrLaterOnTheMainThread)
{
    const QString source = home.filePath("picture.png");
    ASSERT_TRUE(testImage().save(source));
    const QString address = QUrl::fromLocalFile(source).toString();

    std::optional<QImage> delivered;
    ImageCache::loadImageWithPath(address, [&](const QImage& image) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        delivered = image;
    });
    EXPECT_FALSE(delivered) << "a fetch answers later";
    ASSERT_TRUE(vdtest::waitUntil([&] { return delivered.has_value(); }));
    EXPECT_FALSE(delivered->isNull());

    // Cached now: the answer comes before the call returns.
    delivered.reset();
    ImageCache::loadImageWithPath(address, [&](const QImage& image) { delivered = image; });
    EXPECT_TRUE(delivered);

    bool called = false;
    ImageCache::loadImageWithPath(QUrl::fromLocalFile(home.filePath("none.png")).toString(),
                                  [&](const QImage&) { called = true; });
    ImageCache::loadImageWithPath("", [&](const QImage&) { called = true; });
    vdtest::spin(300); // well beyond the fetch above; nothing marks an answer that does not come
    EXPECT_FALSE(called);
}

TEST_F(ImageCacheTest, ClearingLeavesAnEmptyFolder)
{
    ImageCache::writeImage(testImage(), "Thumbs/a/1.jpg");
    ImageCache::clearCache();
    EXPECT_FALSE(QFileInfo::exists(ImageCache::imagePathWithAppendName("Thumbs")));
    EXPECT_GT(ImageCache::cacheFileSize(), 0u); // the folder is made again
    EXPECT_TRUE(QDir(ImageCache::tempDirectory()).isEmpty());
}

} // namespace app
