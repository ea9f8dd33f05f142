#pragma once

#include <limits>

namespace app {

// Where a dragged clip edge lands, in points on the row, single precision
// as the clip views hold their edges. `left` and `right` are the clip's
// edges, `step` the pointer's travel since the press and `shortest` the
// width of the shortest clip allowed (half a second).
//
// The left edge stops at `lower` (the clip before, the start of the media)
// before it stops short of the right edge; the right edge keeps the
// shortest width before it stops at `upper` (the clip after, the end of
// the media).
//
// Stateless.
struct ClipEdgeTrim
{
    static constexpr double kNoUpperLimit = std::numeric_limits<double>::max();

    static float trimmedLeft(float left, float right, float step, float lower, float shortest);
    static float trimmedRight(float left, float right, float step, double upper, float shortest);
};

} // namespace app
