#include "app/editor/panels/ShapeStyle.h"

#include "app/editor/ShapeInfoDict.h"
#include "app/ui/HexColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace app {

namespace {

// Rounded corners of the rectangle style, in points.
constexpr double kCornerRadius = 4;

QColor dictColor(const QVariantMap& dict, const QString& key, double opacity)
{
    const QString text = dict.value(key).toString();
    if (text.isEmpty() || text == ShapeInfoDict::kNoColor)
        return Qt::transparent;
    const std::optional<QColor> own = HexColors::colorWithHexString(text);
    if (!own || own->alpha() == 0)
        return Qt::transparent;
    return HexColors::colorWithHexStringAndAlphaValue(text, opacity).value_or(QColor(Qt::transparent));
}

} // namespace

ShapeStyle ShapeStyle::fromDict(const QVariantMap& dict, double projectScale)
{
    const double opacity = dict.value(ShapeInfoDict::kShapeOcapityKey).toDouble();
    ShapeStyle style;
    style.shapeStyle = dict.value(ShapeInfoDict::kShapeStyleKey).toInt();
    style.lineColor = dictColor(dict, ShapeInfoDict::kShapeLineColorKey, opacity);
    style.fillColor = dictColor(dict, ShapeInfoDict::kShapeFillColorKey, opacity);
    style.lineWidth = projectScale * dict.value(ShapeInfoDict::kShapeLineWidthKey).toDouble();
    return style;
}

void ShapeStyle::paint(QPainter& painter, const ShapeGeometry::Ends& ends, const QRectF& area) const
{
    const double lw = lineWidth;
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(lineColor, lw);
    pen.setCapStyle(Qt::FlatCap);
    if (shapeStyle == ShapeGeometry::Rectangle || shapeStyle == ShapeGeometry::Oval) {
        // The stroke lies wholly inside the area; the fill, painted after it,
        // covers its inner half.
        const QRectF inner = area.adjusted(lw / 2 + 1, lw / 2 + 1, -(lw / 2 + 1), -(lw / 2 + 1));
        QPainterPath path;
        if (shapeStyle == ShapeGeometry::Rectangle)
            path.addRoundedRect(inner, kCornerRadius, kCornerRadius);
        else
            path.addEllipse(inner);
        if (lw > 0)
            painter.strokePath(path, pen);
        painter.fillPath(path, fillColor);
        return;
    }
    if (shapeStyle != ShapeGeometry::Arrow && shapeStyle != ShapeGeometry::Line)
        return;
    const double o = ShapeGeometry::offsetForStyle(shapeStyle, lw);
    const int t = ends.typeIndex;
    const double kx = (t == 0 || t == 1) ? 1 : -1;
    const double ky = (t == 0 || t == 3) ? 1 : -1;
    const QPointF start = ends.beginPoint + QPointF(kx * o, ky * o);
    const QPointF end = ends.lastPoint - QPointF(kx * o, ky * o);
    if (lw > 0) {
        painter.setPen(pen);
        painter.drawLine(start, end);
    }
    const QPointF along = end - start;
    const double length = std::hypot(along.x(), along.y());
    if (shapeStyle != ShapeGeometry::Arrow || length <= 0)
        return;
    const QPointF u = along / length;
    const QPointF n(u.y(), -u.x());
    const double w = M_SQRT2 * lw;
    QPainterPath head;
    head.moveTo(end + w * n);
    head.lineTo(end + w * u);
    head.lineTo(end - w * n);
    head.closeSubpath();
    painter.fillPath(head, lineColor);
}

QImage ShapeStyle::render(const ShapeGeometry::Ends& ends, const QRectF& area) const
{
    QImage image(qMax(1, qCeil(area.width())), qMax(1, qCeil(area.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Row 0 of the picture is the area's top, its greatest y.
    painter.setTransform(QTransform(1, 0, 0, -1, -area.x(), area.y() + area.height()));
    paint(painter, ends, area);
    return image;
}

} // namespace app
