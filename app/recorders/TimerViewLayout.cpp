#include "app/recorders/TimerViewLayout.h"

#include "app/recorders/PickerGeometry.h"

#include <algorithm>

namespace app::TimerViewLayout {

namespace {

// Lines taller than this take two rows: the count and the main line make
// room by moving up, and the second line closes in.
constexpr qreal kTimerSingleRowHeight = 20;
// The images behind the hint lines reach this far beyond each side.
constexpr qreal kTimerLineImageOverhang = 30;

bool whollyInside(const QRectF& outer, const QRectF& inner)
{
    return !inner.isEmpty() && inner.left() >= outer.left() && inner.right() <= outer.right() &&
           inner.top() >= outer.top() && inner.bottom() <= outer.bottom();
}

// The x of a hint line whose text is `textWidth` wide, centred in the box (the
// line's frame is 10 points wider than its text).
qreal centredLineX(qreal boxWidth, qreal textWidth)
{
    return boxWidth / 2 - textWidth / 2 - 5;
}

QRectF lineImageFrame(const QRectF& line)
{
    return QRectF(line.x() - kTimerLineImageOverhang, line.y() + 1, line.width() + 2 * kTimerLineImageOverhang,
                  line.height());
}

} // namespace

QRectF displayFrameAt(const QList<QRectF>& displays, const QPointF& point)
{
    for (const QRectF& frame : displays) {
        if (PickerGeometry::pointInRect(point, frame))
            return frame;
    }
    return QRectF(0, 0, 0, 0);
}

QRectF grownToBox(const QRectF& rect, const QSizeF& box)
{
    const qreal dx = std::min((rect.width() - box.width()) / 2, 0.0);
    const qreal dy = std::min((rect.height() - box.height()) / 2, 0.0);
    return rect.adjusted(dx, dy, -dx, -dy);
}

QRectF fittedRect(const QRectF& rect, const QSizeF& box, const QRectF& bounds)
{
    const QRectF grown = grownToBox(rect, box);
    return whollyInside(bounds, grown) ? grown : grownToBox(bounds, box);
}

QRectF boxFrame(const QPointF& centre)
{
    return QRectF(centre.x() - kBoxHalfSide, centre.y() - kBoxHalfSide, kBoxSide, kBoxSide);
}

MainLineFrames mainLineFrames(qreal boxWidth, const QSizeF& text, const QRectF& timeLbl, const QRectF& alertLbl)
{
    const qreal lift = text.height() > kTimerSingleRowHeight ? kTimerSingleRowHeight : 0;
    MainLineFrames frames;
    frames.timeLbl = timeLbl.translated(0, lift);
    frames.alertLbl = QRectF(centredLineX(boxWidth, text.width()), alertLbl.y() + lift, text.width() + 10,
                             text.height() + 5);
    frames.alertIv = lineImageFrame(frames.alertLbl);
    return frames;
}

SubLineFrames subLineFrames(qreal boxWidth, const QSizeF& text, const QRectF& alertLbl)
{
    const qreal gap = text.height() > kTimerSingleRowHeight ? 5 : 10;
    SubLineFrames frames;
    frames.markText = QRectF(centredLineX(boxWidth, text.width()), alertLbl.y() - alertLbl.height() - gap,
                             alertLbl.width(), text.height() + 5);
    frames.markIV = lineImageFrame(frames.markText);
    return frames;
}

QRectF plainMainLineMarkImage(const QRectF& alertLbl, qreal textHeight, const QRectF& markIV)
{
    return QRectF(markIV.x(), alertLbl.bottom() - textHeight - 5 - markIV.height(), markIV.width(),
                  markIV.height());
}

qint64 elapsedWholeSeconds(qint64 millisecondsSinceStart)
{
    constexpr qint64 kEarlyTickTolerance = 10;
    return std::max<qint64>(millisecondsSinceStart + kEarlyTickTolerance, 0) / 1000;
}

qint64 countdownDigit(qint64 seconds, qint64 elapsed)
{
    return std::max<qint64>(seconds - elapsed, 0);
}

QPointF moveEndPoint(const QPointF& anchor, qreal overlayX, qreal moveViewWidth)
{
    return QPointF(anchor.x() - overlayX + moveViewWidth / 2, anchor.y());
}

} // namespace app::TimerViewLayout
