#pragma once

#include <QSize>

namespace app {

// How the editor shares its height: the upper area (tool panels and
// preview) never lower than 300 points, the timeline area holding its tool
// bar row, its bottom bar and 144 points of rows unless that would push the
// upper area below 300. The splitter and the window's resizing keep the same
// bounds, and the window never becomes smaller than the bars and both least
// areas need.
//
// Plain arithmetic, any thread.
class EditorAreaBounds
{
public:
    static constexpr int kLeastUpperHeight = 300;
    static constexpr int kLeastRowsHeight = 144;
    static constexpr int kLeastWidth = 960;

    // Heights of the fixed bars; a missing bar counts 0.
    int topToolsHeight = 0;
    int operateBarHeight = 0;
    int bottomToolHeight = 0;

    // The height the timeline area keeps at least.
    int leastLowerHeight() const { return operateBarHeight + bottomToolHeight + kLeastRowsHeight; }
    // The upper area's height once the boundary between the areas moved by
    // `dy` points downwards (negative: upwards). The two areas share
    // `upper + lower`; the lower area takes what the upper one leaves.
    int upperHeightForMove(int upper, int lower, float dy) const;
    // The least size of the window's content; the bottom bar counts twice.
    QSize leastSize() const;
};

} // namespace app
