#include "app/editor/timeline/ClipShapes.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <functional>

namespace app {

namespace {

void drawFill(QPainter& painter, const QSize& size, const QColor& color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), ClipShapes::kCornerRadius, ClipShapes::kCornerRadius);
}

void drawBorder(QPainter& painter, const QSize& size, const QColor& color, qreal width)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = width / 2;
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset),
                            ClipShapes::kCornerRadius, ClipShapes::kCornerRadius);
}

// Draws through a cached picture of the shape named `key` at the painter's
// device pixel ratio, or directly when the shape is too large to keep.
void paintCached(QPainter& painter, const QSize& size, const QString& key,
                 const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    if (size.isEmpty() || qint64(pixels.width()) * pixels.height() > ClipShapes::kLargestCachedPixels) {
        painter.save();
        draw(painter);
        painter.restore();
        return;
    }
    const QString name =
        QStringLiteral("vd-clip-%1-%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(name, &picture)) {
        picture = QPixmap(pixels);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        draw(onPicture);
        onPicture.end();
        QPixmapCache::insert(name, picture);
    }
    painter.drawPixmap(QPointF(0, 0), picture);
}

} // namespace

void ClipShapes::paintFill(QPainter& painter, const QSize& size, const QColor& color)
{
    paintCached(painter, size, QStringLiteral("fill-%1").arg(color.rgba(), 8, 16, QLatin1Char('0')),
                [&](QPainter& on) { drawFill(on, size, color); });
}

void ClipShapes::paintBorder(QPainter& painter, const QSize& size, const QColor& color, qreal width)
{
    paintCached(painter, size,
                QStringLiteral("border-%1-%2").arg(color.rgba(), 8, 16, QLatin1Char('0')).arg(width),
                [&](QPainter& on) { drawBorder(on, size, color, width); });
}

} // namespace app
