#include "engine/annotation/AnnotationItemEditing.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace engine {

int annotationShortcutKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_R:
        return ShortcutKeyR;
    case Qt::Key_T:
        return ShortcutKeyT;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ShortcutKeyReturn;
    case Qt::Key_Backspace:
        return ShortcutKeyDelete;
    case Qt::Key_Escape:
        return ShortcutKeyEscape;
    case Qt::Key_Left:
        return ShortcutKeyLeft;
    case Qt::Key_Right:
        return ShortcutKeyRight;
    case Qt::Key_Down:
        return ShortcutKeyDown;
    case Qt::Key_Up:
        return ShortcutKeyUp;
    default:
        return ShortcutKeyNone;
    }
}

double rotateAutomaticCalibration(double degrees)
{
    // The remainder keeps the sign of the angle, as does the truncated quotient.
    const long long whole = static_cast<long long>(degrees);
    const long long r = whole % 90;
    const double quarter = std::trunc(degrees / 90);
    if (r >= -5 && r <= 5)
        return quarter * 90;
    if (r >= -84 && r <= 84)
        return degrees;
    return (quarter + (r > 0 ? 1 : -1)) * 90;
}

QRectF resizeRectWithHandle(const QRectF& start, std::int64_t handle, const QPointF& delta,
                            const QPointF& localDelta)
{
    double x = start.x();
    double y = start.y();
    double w = start.width();
    double h = start.height();
    const double dx = delta.x();
    const double dy = delta.y();
    switch (handle) {
    case 0:
        x += dx;
        y += dy;
        w -= localDelta.x();
        h -= localDelta.y();
        break;
    case 1:
        y += dy;
        h -= dy;
        break;
    case 2:
        y += dy;
        w += dx;
        h -= dy;
        break;
    case 3:
        x += dx;
        w -= dx;
        break;
    case 5:
        w += dx;
        break;
    case 6:
        x += dx;
        w -= dx;
        h += dy;
        break;
    case 7:
        h += dy;
        break;
    case 8:
        w += dx;
        h += dy;
        break;
    default:
        break;
    }
    if (w <= kAnnotationItemMinimumSize) {
        w = kAnnotationItemMinimumSize;
        if (x != start.x())
            x = start.x() + start.width() - kAnnotationItemMinimumSize;
    }
    if (h <= kAnnotationItemMinimumSize) {
        h = kAnnotationItemMinimumSize;
        if (y != start.y())
            y = start.y() + start.height() - kAnnotationItemMinimumSize;
    }
    return {x, y, w, h};
}

QRectF keepAspectRatio(const QRectF& rect, const QRectF& start, const QSizeF& aspect)
{
    if (!(aspect.width() > 0 && aspect.height() > 0))
        return rect;
    const float k = std::max(float(rect.width() / aspect.width()), float(rect.height() / aspect.height()));
    const double w = k * aspect.width();
    const double h = k * aspect.height();
    double x = rect.x();
    double y = rect.y();
    if (x != start.x())
        x = start.x() + start.width() - w;
    if (y != start.y())
        y = start.y() + start.height() - h;
    return {x, y, w, h};
}

} // namespace engine
