#include "app/editor/timeline/ClipSnapping.h"

#include <cmath>

namespace app {

bool ClipSnapping::isNear(double a, double b) const
{
    return std::abs(a - b) * m_pixPerSeconds < kSnapPoints;
}

std::optional<double> ClipSnapping::edgeTarget(Edge edge, double edgeTime, const QList<Span>& row,
                                               const QList<Span>& outside,
                                               const std::function<bool(double)>& reaches) const
{
    // A boundary the media cannot reach counts as far.
    const auto takes = [&](double time) {
        return isNear(time, edgeTime) && (!reaches || reaches(time));
    };
    for (const Span& neighbour : row) {
        const double facing = edge == Head ? neighbour.end : neighbour.start;
        if (takes(facing))
            return facing;
    }
    if (edge == Head && takes(0))
        return 0.0;
    for (const Span& other : outside) {
        if (takes(other.start))
            return other.start;
        if (takes(other.end))
            return other.end;
    }
    return std::nullopt;
}

std::optional<ClipSnapping::BodySnap> ClipSnapping::bodyTarget(float showStart, float showDuration,
                                                               double duration, const QList<Span>& row,
                                                               const QList<Span>& outside) const
{
    const float showEnd = showStart + showDuration;
    for (const Span& neighbour : row) {
        if (isNear(neighbour.end, showStart))
            return BodySnap{float(neighbour.end), neighbour.end, false};
        if (isNear(neighbour.start, showEnd))
            return BodySnap{float(neighbour.start - duration), neighbour.start, true};
    }
    if (isNear(showStart, 0))
        return BodySnap{0, 0, false};
    for (const Span& other : outside) {
        if (isNear(other.start, showStart))
            return BodySnap{float(other.start), other.start, false};
        if (isNear(other.end, showStart))
            return BodySnap{float(other.end), other.end, false};
    }
    return std::nullopt;
}

} // namespace app
