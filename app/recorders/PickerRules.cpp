#include "app/recorders/PickerRules.h"

#include <algorithm>
#include <cmath>

namespace app::PickerRules {

namespace {

// The picker holds edges and a few positions in single precision; keeping
// that makes its comparisons and roundings land where they always did.
qreal singlePrecision(qreal v)
{
    return qreal(float(v));
}

// Whole points, halves to even (the default rounding mode).
qreal wholePoints(qreal v)
{
    return std::rint(v);
}

struct PickerEdges
{
    qreal x0, y0, x1, y1;
};

PickerEdges edgesOf(const QRectF& rect)
{
    return {singlePrecision(rect.left()), singlePrecision(rect.top()), singlePrecision(rect.right()),
            singlePrecision(rect.bottom())};
}

QRectF rectFromEdges(const PickerEdges& e)
{
    return QRectF(e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0);
}

bool movesLeft(PickerHandle h)
{
    return h == PickerHandle::LeftTop || h == PickerHandle::Left || h == PickerHandle::LeftBottom;
}
bool movesRight(PickerHandle h)
{
    return h == PickerHandle::RightTop || h == PickerHandle::Right || h == PickerHandle::RightBottom;
}
bool movesTop(PickerHandle h)
{
    return h == PickerHandle::LeftTop || h == PickerHandle::RightTop || h == PickerHandle::Top;
}
bool movesBottom(PickerHandle h)
{
    return h == PickerHandle::LeftBottom || h == PickerHandle::RightBottom || h == PickerHandle::Bottom;
}

PickerEdges unlockedEdges(PickerHandle handle, const PickerEdges& e, const QPointF& delta, const QSizeF& view)
{
    PickerEdges n = e;
    if (movesLeft(handle))
        n.x0 = std::max<qreal>(0, std::min(e.x0 + delta.x(), e.x1 - kMinSide));
    if (movesRight(handle))
        n.x1 = std::max(e.x0 + kMinSide, std::min(e.x1 + delta.x(), view.width()));
    if (movesBottom(handle))
        n.y0 = std::max<qreal>(0, std::min(e.y0 + delta.y(), e.y1 - kMinSide));
    if (movesTop(handle))
        n.y1 = std::max(e.y0 + kMinSide, std::min(e.y1 + delta.y(), view.height()));
    return n;
}

qreal clampedSide(qreal candidate, qreal minimum, qreal maximum, qreal room)
{
    return std::max(minimum, std::min(candidate, std::min(maximum, room)));
}

// The locked ratio applied to the unlocked edges `n`: corners keep the
// opposite corner, side handles the opposite side.
QRectF lockedRect(PickerHandle handle, const PickerEdges& e, const PickerEdges& n, const QSizeF& view,
                  const QSizeF& ratio)
{
    const qreal lw = ratio.width(), lh = ratio.height();
    const QSizeF minL = minSizeForLockScale(ratio);
    const QSizeF maxL = maxSizeForLockScale(ratio, view);
    const qreal W = view.width(), H = view.height();
    const auto width = [&](qreal candidate, qreal room) {
        return clampedSide(candidate, minL.width(), maxL.width(), room);
    };
    const auto height = [&](qreal candidate, qreal room) {
        return clampedSide(candidate, minL.height(), maxL.height(), room);
    };
    const auto corner = [&](qreal cw, qreal ch) {
        return std::min(cw / lw, ch / lh);
    };
    qreal k = 0;
    switch (handle) {
    case PickerHandle::LeftTop:
        k = corner(width(e.x1 - n.x0, e.x1), height(n.y1 - e.y0, H - e.y0));
        break;
    case PickerHandle::LeftBottom:
        k = corner(width(e.x1 - n.x0, e.x1), height(e.y1 - n.y0, e.y1));
        break;
    case PickerHandle::RightTop:
        k = corner(width(n.x1 - e.x0, W - e.x0), height(n.y1 - e.y0, H - e.y0));
        break;
    case PickerHandle::RightBottom:
        k = corner(width(n.x1 - e.x0, W - e.x0), height(e.y1 - n.y0, e.y1));
        break;
    case PickerHandle::Left:
        k = width(e.x1 - n.x0, e.x1) / lw;
        break;
    case PickerHandle::Right:
        k = width(n.x1 - e.x0, W - e.x0) / lw;
        break;
    case PickerHandle::Top:
        k = height(n.y1 - e.y0, H - e.y0) / lh;
        break;
    case PickerHandle::Bottom:
        k = height(e.y1 - n.y0, e.y1) / lh;
        break;
    case PickerHandle::Move:
        return rectFromEdges(n);
    }
    const qreal w = wholePoints(lw * k), h = wholePoints(lh * k);
    switch (handle) {
    case PickerHandle::LeftTop:
        return QRectF(e.x1 - w, e.y0, w, h);
    case PickerHandle::LeftBottom:
        return QRectF(e.x1 - w, e.y1 - h, w, h);
    case PickerHandle::RightTop:
        return QRectF(e.x0, e.y0, w, h);
    case PickerHandle::RightBottom:
        return QRectF(e.x0, e.y1 - h, w, h);
    case PickerHandle::Left:
        return QRectF(e.x1 - w, std::max<qreal>(0, e.y1 - h), w, h);
    case PickerHandle::Right:
        return QRectF(e.x0, std::max<qreal>(0, e.y1 - h), w, h);
    case PickerHandle::Top:
        return QRectF(std::max<qreal>(0, e.x1 - w), n.y1 - h, w, h);
    case PickerHandle::Bottom:
        return QRectF(std::max<qreal>(0, e.x1 - w), n.y0, w, h);
    case PickerHandle::Move:
        break;
    }
    return rectFromEdges(n);
}

QSizeF scaledRatio(const QSizeF& ratio, qreal k)
{
    return QSizeF(wholePoints(ratio.width() * k), wholePoints(ratio.height() * k));
}

} // namespace

QRectF roundedToPixels(const QRectF& rect, double backingScale)
{
    const qreal s = std::max(1.0f, float(backingScale));
    const auto round = [s](qreal v) {
        return std::rint(v * s) / s;
    };
    return QRectF(round(rect.x()), round(rect.y()), round(rect.width()), round(rect.height()));
}

QString sizeLabelText(const QRectF& crop, double backingScale)
{
    const qreal s = std::max(1.0f, float(backingScale));
    return QString::asprintf("%.0fx%.0f", crop.width() * s, crop.height() * s);
}

QSizeF minSizeForLockScale(const QSizeF& ratio)
{
    return scaledRatio(ratio, std::max(kMinSide / ratio.width(), kMinSide / ratio.height()));
}

QSizeF maxSizeForLockScale(const QSizeF& ratio, const QSizeF& view)
{
    return scaledRatio(ratio, std::min(view.width() / ratio.width(), view.height() / ratio.height()));
}

std::array<QRectF, 4> maskFrames(const QRectF& crop, const QSizeF& view)
{
    const qreal W = view.width(), H = view.height();
    const qreal y1 = std::max<qreal>(0, crop.y() - 1);
    const qreal x1 = std::max<qreal>(0, crop.x() - 1);
    const qreal top = crop.bottom() + 1; // y-up: the larger y
    const qreal right = crop.right() + 1;
    return {QRectF(0, 0, W, y1), QRectF(0, y1, x1, top - y1), QRectF(right, y1, W - right, top - y1),
            QRectF(0, top, W, H - top)};
}

QRectF cropViewFrame(const QRectF& crop)
{
    return crop.adjusted(-2, -2, 2, 2);
}

QRectF handleFrame(PickerHandle handle, const QRectF& crop, const QSizeF& handleSize)
{
    const qreal minX = crop.left(), midX = crop.center().x(), maxX = crop.right();
    const qreal minY = crop.top(), midY = crop.center().y(), maxY = crop.bottom();
    QPointF anchor;
    switch (handle) {
    case PickerHandle::LeftTop:
        anchor = {minX, maxY};
        break;
    case PickerHandle::Left:
        anchor = {minX, midY};
        break;
    case PickerHandle::LeftBottom:
        anchor = {minX, minY};
        break;
    case PickerHandle::RightTop:
        anchor = {maxX, maxY};
        break;
    case PickerHandle::Right:
        anchor = {maxX, midY};
        break;
    case PickerHandle::RightBottom:
        anchor = {maxX, minY};
        break;
    case PickerHandle::Top:
        anchor = {midX, maxY};
        break;
    case PickerHandle::Bottom:
        anchor = {midX, minY};
        break;
    case PickerHandle::Move:
        anchor = {midX, midY};
        break;
    }
    return QRectF(anchor - QPointF(handleSize.width() / 2, handleSize.height() / 2), handleSize);
}

QRectF sizeLabelFrame(const QRectF& crop, const QSizeF& view, const QSizeF& labelSize)
{
    const QRectF frame = cropViewFrame(crop);
    const qreal x =
        singlePrecision(std::max<qreal>(0, std::min(frame.left(), view.width() - labelSize.width())));
    const qreal top = frame.bottom(); // y-up: the larger y
    const qreal y = view.height() - crop.bottom() > labelSize.height() ? top : top - labelSize.height();
    return QRectF(QPointF(x, y), labelSize);
}

QRectF windowTipFrame(const QRectF& crop, const QSizeF& view, qreal oneLineWidth, qreal twoLineWidth)
{
    const qreal W = view.width(), H = view.height();
    const qreal top = singlePrecision(crop.bottom());
    if (float(crop.width()) > float(50 + oneLineWidth)) {
        const qreal right = std::max(oneLineWidth, std::min(crop.right(), W));
        return QRectF(right - oneLineWidth, H - top > 25 ? top : top - 25, oneLineWidth, 25);
    }
    const qreal right = std::max(twoLineWidth, std::min(crop.right(), W));
    return QRectF(right - twoLineWidth, H - top > 40 ? top : top - 45, twoLineWidth, 45);
}

QRectF resizedRect(PickerHandle handle, const QRectF& crop, const QPointF& delta, const QSizeF& view,
                   const std::optional<QSizeF>& lockRatio)
{
    const PickerEdges e = edgesOf(crop);
    const PickerEdges n = unlockedEdges(handle, e, delta, view);
    return lockRatio ? lockedRect(handle, e, n, view, *lockRatio) : rectFromEdges(n);
}

PickerMoveStep movedRect(const QRectF& crop, const QPointF& delta, const QSizeF& view, qreal hostX,
                         qreal hostWidth, const PickerMinAndMaxX& extent, qreal selectWidth)
{
    const PickerEdges e = edgesOf(crop);
    const qreal dx =
        std::max(extent.minOringX - hostX - e.x0, std::min(delta.x(), extent.maxOringX - hostX - e.x1));
    const qreal dy = std::max(-e.y0, std::min(delta.y(), view.height() - e.y1));
    PickerMoveStep step;
    step.rect = QRectF(e.x0 + dx, e.y0 + dy, e.x1 - e.x0, e.y1 - e.y0);
    step.selectWidth = selectWidth;
    if (delta.x() > 0 && e.x1 + dx > hostWidth + selectWidth / 3) {
        step.jump = PickerMoveStep::Jump::ToRight;
        step.jumpPoint = QPointF(hostX + e.x1 + dx, e.y0);
    } else if (delta.x() <= 0 && e.x0 + dx < -selectWidth / 3) {
        step.jump = PickerMoveStep::Jump::ToLeft;
        step.jumpPoint = QPointF(hostX + e.x0 + dx, e.y0);
    }
    return step;
}

QRectF jumpedRect(const PickerMoveStep& step, qreal viewWidth)
{
    const qreal sw = step.selectWidth;
    const qreal x0 = step.jump == PickerMoveStep::Jump::ToRight ? -2 * sw / 3 : viewWidth - sw / 3;
    return QRectF(x0, step.rect.y(), sw, step.rect.height());
}

QRectF resizedAboutCentre(const QRectF& crop, const QSizeF& size, const QSizeF& view,
                          const std::optional<QSizeF>& lockRatio)
{
    const PickerEdges e = edgesOf(crop);
    const qreal W = view.width(), H = view.height();
    QSizeF wanted;
    if (!lockRatio) {
        wanted = QSizeF(std::min(std::max(kMinSide, size.width()), W),
                        std::min(std::max(kMinSide, size.height()), H));
    } else {
        const QSizeF minL = minSizeForLockScale(*lockRatio);
        const QSizeF maxL = maxSizeForLockScale(*lockRatio, view);
        const bool heightAsked = std::abs(size.width() - crop.width()) <= 0.1;
        const qreal k =
            heightAsked ? clampedSide(size.height(), minL.height(), maxL.height(), e.y1) / lockRatio->height()
                        : clampedSide(size.width(), minL.width(), maxL.width(), e.x1) / lockRatio->width();
        wanted = QSizeF(lockRatio->width() * k, lockRatio->height() * k);
    }
    const QPointF change(wanted.width() - crop.width(), wanted.height() - crop.height());
    const auto clampPoint = [](const QPointF& low, const QPointF& v, const QPointF& high) {
        return QPointF(std::max(low.x(), std::min(v.x(), high.x())),
                       std::max(low.y(), std::min(v.y(), high.y())));
    };
    const QPointF lower(e.x0, e.y0), upper(e.x1, e.y1), side(kMinSide, kMinSide), origin(0, 0);
    const QPointF n = clampPoint(origin, lower - change / 2, upper - side);
    const QPointF r = change - (lower - n);
    const QPointF m = clampPoint(n + side, upper + r, QPointF(W, H));
    const QPointF t = r - (m - upper);
    const QPointF o = clampPoint(origin, n - t, m - side);
    return QRectF(o, m);
}

} // namespace app::PickerRules
