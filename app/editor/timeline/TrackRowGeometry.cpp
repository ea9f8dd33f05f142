#include "app/editor/timeline/TrackRowGeometry.h"

#include <algorithm>
#include <cmath>

namespace app {

QRectF TrackRowGeometry::clampedTouchRect(const QRectF& visible, float width, float height)
{
    const float left = std::max(0.0f, std::min(float(visible.left()), width));
    const float bottom = std::max(0.0f, std::min(float(visible.top()), height));
    const float right = std::min(std::max(0.0f, float(visible.right())), width);
    const float top = std::min(std::max(0.0f, float(visible.bottom())), height);
    return QRectF(left, bottom, right - left, top - bottom);
}

QRectF TrackRowGeometry::clipTouchRect(const QRectF& touchRect, float frontOffset)
{
    const float left = std::max(frontOffset, float(touchRect.left()));
    return QRectF(left, touchRect.top(), float(touchRect.right()) - left, touchRect.height());
}

float TrackRowGeometry::contentX(float originTime, double pixPerSeconds)
{
    return float(pixPerSeconds * -double(originTime));
}

std::optional<float> TrackRowGeometry::contentWidth(float currentWidth, double duration, double pixPerSeconds)
{
    const float needed = float(duration * pixPerSeconds + kTailRoom);
    if (!std::isfinite(needed))
        return std::nullopt;
    return std::max(currentWidth, needed);
}

QRectF TrackRowGeometry::clipFrame(double startTime, double duration, double pixPerSeconds, float height,
                                   float minWidth)
{
    const float x = float(pixPerSeconds * startTime);
    const float width = float(std::max(double(minWidth), pixPerSeconds * duration));
    return QRectF(x, 0, width, height);
}

bool TrackRowGeometry::liesInView(const QRectF& frame, double visibleLeft, double visibleWidth)
{
    if (!std::isfinite(frame.left()) || !std::isfinite(frame.right()))
        return true;
    return frame.right() >= visibleLeft && frame.left() <= visibleLeft + visibleWidth;
}

float TrackRowGeometry::timeAt(float originTime, double x, double pixPerSeconds)
{
    return float(originTime + x / pixPerSeconds);
}

} // namespace app
