#include "app/editor/EditorAreaBounds.h"

#include <algorithm>
#include <cmath>

namespace app {

int EditorAreaBounds::upperHeightForMove(int upper, int lower, float dy) const
{
    const float proposed = float(upper) + dy;
    if (proposed < kLeastUpperHeight)
        return kLeastUpperHeight;
    const float room = float(lower) - dy;
    if (float(leastLowerHeight()) > room)
        return std::max(kLeastUpperHeight, upper + lower - leastLowerHeight());
    return int(std::lround(proposed));
}

QSize EditorAreaBounds::leastSize() const
{
    return {kLeastWidth,
            operateBarHeight + 2 * bottomToolHeight + kLeastRowsHeight + kLeastUpperHeight + topToolsHeight};
}

} // namespace app
