#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace app {

// The countdown's rules, free of any widget: where the box goes, how the two
// hint lines stack under the count, what the count shows and where the box
// flies to at the end. Rectangles have their origin at the bottom left, y up;
// "overlay" coordinates are those of the display the countdown stands on.
namespace TimerViewLayout {

// The box once shown: 321 points square, placed 160 (not 160.5) points from
// the centre, so it sits half a point off centre.
inline constexpr qreal kBoxSide = 321;
inline constexpr qreal kBoxHalfSide = 160;
// The box's size at the end of its move.
inline constexpr qreal kMoveEndSide = 10;
inline constexpr double kMoveSeconds = 0.6;

// The frame of the first display that holds `point` (edges from the minimum
// up to, not including, the maximum); the empty rectangle when none does.
QRectF displayFrameAt(const QList<QRectF>& displays, const QPointF& point);

// `rect` grown about its centre to at least `box`'s size; a larger side stays.
QRectF grownToBox(const QRectF& rect, const QSizeF& box);
// The grown `rect` when it lies wholly inside `bounds`, else the grown
// `bounds`: the area the box is centred on, and the countdown view's frame
// when the caller's area changes.
QRectF fittedRect(const QRectF& rect, const QSizeF& box, const QRectF& bounds);
QRectF boxFrame(const QPointF& centre);

// The main hint line of text size `text` in a box `boxWidth` wide, placed
// against the count's and the line's current frames: a line taller than 20
// points lifts both by 20.
struct MainLineFrames
{
    QRectF timeLbl;
    QRectF alertLbl;
    QRectF alertIv; // the image behind the line
};
MainLineFrames mainLineFrames(qreal boxWidth, const QSizeF& text, const QRectF& timeLbl,
                              const QRectF& alertLbl);

// The second hint line, below the main line's current frame: 5 points of gap
// when the second line itself is taller than 20 points, else 10.
struct SubLineFrames
{
    QRectF markText;
    QRectF markIV; // the image behind the line
};
SubLineFrames subLineFrames(qreal boxWidth, const QSizeF& text, const QRectF& alertLbl);

// Where the second line's image goes when the main line is set as plain
// text of height `textHeight`: below that text, its x and size kept.
QRectF plainMainLineMarkImage(const QRectF& alertLbl, qreal textHeight, const QRectF& markIV);

// Whole seconds since the count started. A timer may fire a few milliseconds
// before its second is full; such a tick counts as that second.
qint64 elapsedWholeSeconds(qint64 millisecondsSinceStart);
// The number the count shows: never less than 0, so a late tick that skips
// past the end still shows 0.
qint64 countdownDigit(qint64 seconds, qint64 elapsed);

// Where the box ends its move, in its own view's coordinates: the status
// item's place `anchor` (global), moved into the overlay horizontally and on
// to the middle of the item's recording view (`moveViewWidth` wide).
QPointF moveEndPoint(const QPointF& anchor, qreal overlayX, qreal moveViewWidth);

} // namespace TimerViewLayout

} // namespace app
