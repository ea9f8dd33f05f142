#include "app/editor/panels/ImageClipManager.h"

#include <QPainter>

#include <algorithm>

namespace app {

ImageClipManager ImageClipManager::clipImageWithImage(const QImage& image)
{
    ImageClipManager clip;
    if (image.isNull())
        return clip;
    if (!image.hasAlphaChannel()) {
        clip.m_clipImage = image;
        clip.m_clipRect = image.rect();
        return clip;
    }
    // The canvas's own pictures are scanned where they lie; other layouts
    // are turned into one whose alpha a pixel read gives.
    const bool readable =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage pixels = readable ? image : image.convertToFormat(QImage::Format_ARGB32);
    int left = pixels.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int first = 0;
        while (first < pixels.width() && qAlpha(row[first]) == 0)
            ++first;
        if (first == pixels.width())
            continue;
        int last = pixels.width() - 1;
        while (qAlpha(row[last]) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return clip;
    clip.m_clipRect = QRect(QPoint(left, top), QPoint(right, bottom));
    clip.m_clipImage = image.copy(clip.m_clipRect);
    return clip;
}

ImageClipManager ImageClipManager::fullImageWithClipImage(const QImage& clipImage, const QRect& clipRect,
                                                          const QSize& fullImageSize)
{
    ImageClipManager full;
    full.m_clipImage = clipImage;
    full.m_clipRect = clipRect;
    if (fullImageSize.isEmpty())
        return full;
    // The format drawing canvases paint in, whatever the part's.
    QImage picture(fullImageSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (!clipImage.isNull() && !clipRect.isEmpty()) {
        QPainter painter(&picture);
        // The part's pixels replace the clear ones, alpha and all.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Top-left pixel terms on both sides: the part goes back where it
        // was cut from, not mirrored about the middle.
        painter.drawImage(clipRect, clipImage, clipImage.rect());
    }
    picture.setDevicePixelRatio(clipImage.isNull() ? 1.0 : clipImage.devicePixelRatio());
    full.m_fullImage = picture;
    return full;
}

} // namespace app
