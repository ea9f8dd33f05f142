#include "render/utilities/ImageConversions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture with colour and partial opacity, so that a lost channel shows.
QImage imageConversionsSample()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixelColor(x, y, QColor(x * 50, y * 100, 200, 60 + x * 40));
    return image;
}

TEST(ImageConversionsTest, BitmapsBecomePicturesOfTheirPixelSize)
{
    QImage bitmap(300, 200, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    bitmap.setDevicePixelRatio(2);
    const QImage image = inkpane::imageWithCGImage(bitmap);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(300, 200));
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(inkpane::CGImage(imageConversionsSample()).format(), QImage::Format_RGBA8888_Premultiplied);
}

TEST(ImageConversionsTest, PngRoundTripKeepsEveryPixel)
{
    const QImage original = inkpane::CGImage(imageConversionsSample());
    const QByteArray png = inkpane::dataOfPNGFile(original);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage decoded = inkpane::imageWithData(png);
    ASSERT_EQ(decoded.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(decoded, original);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    EXPECT_EQ(inkpane::imageWithContentsOfFile(path), original);
}

TEST(ImageConversionsTest, JpegEncodesTheSamePicture)
{
    QImage flat(16, 8, QImage::Format_RGB32);
    flat.fill(QColor(40, 120, 220));
    const QByteArray jpeg = inkpane::dataOfJPEGFile(flat);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const QImage decoded = inkpane::imageWithData(jpeg);
    ASSERT_EQ(decoded.size(), flat.size());
    const QColor centre = decoded.pixelColor(8, 4);
    EXPECT_NEAR(centre.red(), 40, 4);
    EXPECT_NEAR(centre.green(), 120, 4);
    EXPECT_NEAR(centre.blue(), 220, 4);
}

TEST(ImageConversionsTest, UnreadableInputGivesNone)
{
    EXPECT_TRUE(inkpane::imageWithData(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(inkpane::imageWithData({}).isNull());
    EXPECT_TRUE(inkpane::imageWithContentsOfFile(QStringLiteral("/nonexistent/picture.png")).isNull());
    EXPECT_TRUE(inkpane::dataOfPNGFile({}).isEmpty());
    EXPECT_TRUE(inkpane::dataOfImageType(imageConversionsSample(), "NO-SUCH-FORMAT").isEmpty());
}

} // namespace
