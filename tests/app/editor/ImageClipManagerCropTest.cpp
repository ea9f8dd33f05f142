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
                ASSERT_EQ(clip.clipImage().pixelColor(x, y), c.image.pixelColor(c.rect.topLeft() + QPoint(x, y)))
                    << x << "," << y;
    }
}
