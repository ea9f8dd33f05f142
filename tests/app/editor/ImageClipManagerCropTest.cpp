#include "app/editor/panels/ImageClipManager.h"

#include <QImage>

#include <gtest/gtest.h>

using app::ImageClipManager;

namespace {

QImage clear(QSize size, QImage::Format format)
{
    QImage picture(size, format);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

// The crop's rectangle is in pixels of the picture whatever its layout, and
// the crop keeps the picture's colours.
TEST(ImageClipManagerCrop, RectangleIsInPixelsAndTheCropKeepsItsColours)
{
    QImage faint = clear({20, 20}, QImage::Format_ARGB32_Premultiplied);
    faint.setPixel(5, 7, qRgba(0, 0, 0, 1));
    // Blue, green, red, alpha in memory, as the canvas's own pictures lie.
    QImage bgra = clear({64, 32}, QImage::Format_ARGB32);
    for (int x = 10; x < 14; ++x)
        bgra.setPixelColor(x, 20, QColor(200, 40, 10));
    QImage rgba = clear({64, 32}, QImage::Format_RGBA8888);
    rgba.setPixelColor(3, 2, QColor(10, 40, 200, 128));
    rgba.setPixelColor(60, 30, QColor(10, 40, 200, 255));
    // Twice as many pixels as points: the rectangle stays in pixels.
    QImage doubled = clear({40, 20}, QImage::Format_ARGB32_Premultiplied);
    doubled.setDevicePixelRatio(2);
    doubled.setPixelColor(0, 0, Qt::red);
    doubled.setPixelColor(39, 19, Qt::red);

    const struct
    {
        const char* name;
        QImage image;
        QRect rect;
    } cases[] = {
        {"one pixel of alpha 1", faint, QRect(5, 7, 1, 1)},
        {"blue-green-red-alpha bytes", bgra, QRect(10, 20, 4, 1)},
        {"red-green-blue-alpha bytes", rgba, QRect(3, 2, 58, 29)},
        {"whole picture at two pixels a point", doubled, QRect(0, 0, 40, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageClipManager clip = ImageClipManager::clipImageWithImage(c.image);
        EXPECT_EQ(clip.clipRect(), c.rect);
        ASSERT_FALSE(clip.clipImage().isNull());
        EXPECT_EQ(clip.clipImage().size(), c.rect.size());
        for (int y = 0; y < c.rect.height(); ++y)
            for (int x = 0; x < c.rect.width(); ++x)
                ASSERT_EQ(clip.clipImage().pixelColor(x, y),
                          c.image.pixelColor(c.rect.topLeft() + QPoint(x, y)))
                    << x << "," << y;
    }
}

namespace {

// Pictures compared as painted: premultiplied, so that the colour of a clear
// pixel does not count.
bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                                       b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// A part cut out and put back gives the picture it was cut from: in its
// place counted from the top, at its pixels per point.
TEST(ImageClipManagerCrop, APartPutBackGivesThePictureItWasCutFrom)
{
    // Painted well above the middle, so that a part put back mirrored, as
    // far from the bottom as it was from the top, cannot pass.
    QImage stroke = clear({400, 300}, QImage::Format_ARGB32_Premultiplied);
    for (int x = 100; x < 300; ++x)
        for (int y = 40; y < 60 + x % 7; ++y)
            stroke.setPixelColor(x, y, QColor(20 + x % 200, 200, 90, 60 + y));
    QImage faint = clear({20, 20}, QImage::Format_ARGB32_Premultiplied);
    faint.setPixel(5, 7, qPremultiply(qRgba(255, 255, 255, 1)));
    QImage rgba = clear({64, 32}, QImage::Format_RGBA8888);
    rgba.setPixelColor(3, 2, QColor(10, 40, 200, 128));
    rgba.setPixelColor(60, 30, QColor(10, 40, 200, 255));
    QImage doubled = clear({40, 20}, QImage::Format_ARGB32_Premultiplied);
    doubled.setDevicePixelRatio(2);
    doubled.setPixelColor(6, 3, Qt::red);
    doubled.setPixelColor(20, 9, Qt::green);
    QImage edges = clear({10, 10}, QImage::Format_ARGB32_Premultiplied);
    edges.setPixelColor(0, 0, Qt::red);
    edges.setPixelColor(9, 9, Qt::blue);

    const struct
    {
        const char* name;
        QImage image;
    } cases[] = {
        {"a stroke in the upper part", stroke},
        {"one pixel of alpha 1", faint},
        {"red-green-blue-alpha bytes", rgba},
        {"two pixels a point", doubled},
        {"painted on every edge", edges},
        {"nothing painted", clear({30, 20}, QImage::Format_ARGB32_Premultiplied)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageClipManager cut = ImageClipManager::clipImageWithImage(c.image);
        const ImageClipManager back =
            ImageClipManager::fullImageWithClipImage(cut.clipImage(), cut.clipRect(), c.image.size());
        ASSERT_FALSE(back.fullImage().isNull());
        EXPECT_TRUE(samePixels(back.fullImage(), c.image));
        EXPECT_EQ(back.fullImage().devicePixelRatio(), c.image.devicePixelRatio());
    }
}

// A part whose size differs from its rectangle fills the rectangle; what
// lies outside the picture is left out; a size without area gives nothing.
TEST(ImageClipManagerCrop, APartFillsItsRectangleWithinTheWholeSize)
{
    QImage part(2, 2, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::red);

    const ImageClipManager scaled =
        ImageClipManager::fullImageWithClipImage(part, QRect(10, 4, 4, 6), {20, 20});
    QImage expected = clear({20, 20}, QImage::Format_ARGB32_Premultiplied);
    for (int x = 10; x < 14; ++x)
        for (int y = 4; y < 10; ++y)
            expected.setPixelColor(x, y, Qt::red);
    EXPECT_TRUE(samePixels(scaled.fullImage(), expected));

    const ImageClipManager corner =
        ImageClipManager::fullImageWithClipImage(part, QRect(19, 19, 2, 2), {20, 20});
    ASSERT_EQ(corner.fullImage().size(), QSize(20, 20));
    EXPECT_EQ(corner.fullImage().pixelColor(19, 19), QColor(Qt::red));
    EXPECT_EQ(corner.fullImage().pixelColor(18, 18).alpha(), 0);

    EXPECT_TRUE(
        ImageClipManager::fullImageWithClipImage(part, QRect(0, 0, 2, 2), QSize(0, 20)).fullImage().isNull());
    EXPECT_TRUE(
        ImageClipManager::fullImageWithClipImage(part, QRect(0, 0, 2, 2), QSize()).fullImage().isNull());
}
