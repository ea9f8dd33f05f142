#pragma once

#include <QRectF>

#include <optional>

namespace app {

// The rectangles of a track row, in the row's own terms: origin at the
// bottom left, y growing upwards, sizes in points, single-precision values
// as the row keeps them. A row has a header column `frontOffset` wide and
// the clips' content view to its right, whose x 0 is project time 0.
// Pure functions.
class TrackRowGeometry
{
public:
    // Extra room after the project's end, so its last clip can be grabbed.
    static constexpr float kTailRoom = 48;

    // The visible part of the row a press must fall in: `visible` clamped
    // to the row's bounds (width x height).
    static QRectF clampedTouchRect(const QRectF& visible, float width, float height);
    // The part of the touch rectangle over the clips: the header column cut off.
    static QRectF clipTouchRect(const QRectF& touchRect, float frontOffset);
    // Where the content view sits in the clip area: slid left by the time
    // scrolled away.
    static float contentX(float originTime, double pixPerSeconds);
    // The content view's width: never narrower than it is, wide enough for
    // the project and its tail room; none when that is not a finite number.
    static std::optional<float> contentWidth(float currentWidth, double duration, double pixPerSeconds);
    // A clip's frame in the content view; at least `minWidth` wide.
    static QRectF clipFrame(double startTime, double duration, double pixPerSeconds, float height,
                            float minWidth);
    // Whether a clip's frame in the content view reaches into the part of
    // it in sight: `visibleWidth` points from `visibleLeft`. A frame that is
    // no finite number counts as in sight.
    static bool liesInView(const QRectF& frame, double visibleLeft, double visibleWidth);
    // The project time under x in the clip area.
    static float timeAt(float originTime, double x, double pixPerSeconds);
};

} // namespace app
