#include "app/editor/timeline/ClipEdgeTrim.h"

#include <algorithm>

namespace app {

float ClipEdgeTrim::trimmedLeft(float left, float right, float step, float lower, float shortest)
{
    return std::max(lower, std::min(left + step, right - shortest));
}

float ClipEdgeTrim::trimmedRight(float left, float right, float step, double upper, float shortest)
{
    return float(std::max(double(left + shortest), std::min(double(right + step), upper)));
}

} // namespace app
