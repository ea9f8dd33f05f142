#include "engine/annotation/StickerImageView.h"

#include <QPainter>

namespace engine {

StickerImageView::StickerImageView(const QRectF& frame) : LayerView(frame) {}

void StickerImageView::setImage(const QImage& image)
{
    m_image = image;
    setNeedsDisplay();
}

void StickerImageView::setImageScaling(Scaling scaling)
{
    m_imageScaling = scaling;
    setNeedsDisplay();
}

QRectF StickerImageView::imageRect() const
{
    const QRectF area = bounds();
    if (m_image.isNull() || area.isEmpty())
        return {};
    if (m_imageScaling == Scaling::AxesIndependently)
        return area;
    const QSizeF fitted = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void StickerImageView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    Q_UNUSED(dirtyRect)
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    // The tree is y-up; the picture's rows run top-down.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(0, target.top() + target.bottom());
    painter.scale(1, -1);
    painter.drawImage(target, m_image);
    painter.restore();
}

} // namespace engine
