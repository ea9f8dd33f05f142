#include "app/editor/EditorAreaBounds.h"

#include <gtest/gtest.h>

using app::EditorAreaBounds;

namespace {

// The editor's bars: a 48-point top tool bar, a 44-point tool bar row and a
// 24-point bottom bar, so the timeline area keeps 44 + 24 + 144 = 212.
EditorAreaBounds editorBars()
{
    EditorAreaBounds bounds;
    bounds.topToolsHeight = 48;
    bounds.operateBarHeight = 44;
    bounds.bottomToolHeight = 24;
    return bounds;
}

} // namespace

TEST(EditorAreaBoundsTest, TheBoundaryMovesWithinTheLeastUpperAreaAndTheLeastTimelineArea)
{
    const EditorAreaBounds bounds = editorBars();
    ASSERT_EQ(bounds.leastLowerHeight(), 212);
    const struct
    {
        const char* name;
        int upper;
        int lower;
        float dy;
        int expected;
    } cases[] = {
        {"down within room", 400, 400, 50, 450},
        {"up within room", 400, 400, -60, 340},
        {"no move keeps the heights", 400, 400, 0, 400},
        {"up far past the limit stops at 300", 400, 400, -1000, 300},
        {"up to exactly 300", 400, 400, -100, 300},
        {"down far past the rows' room leaves them their bars and 144", 400, 400, 1000, 588},
        {"down to exactly the rows' least", 400, 400, 188, 588},
        {"a fraction of a point rounds", 400, 400, 10.6f, 411},
        {"no room for both: the upper area wins its 300", 350, 150, 20, 300},
        {"a resize that left the upper area at 250 gives it 300", 250, 500, 0, 300},
        {"a resize that left the rows short gives them room", 700, 150, 0, 638},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bounds.upperHeightForMove(c.upper, c.lower, c.dy), c.expected);
    }
}

TEST(EditorAreaBoundsTest, TheLeastSizeIsNineHundredSixtyWideAndHoldsTheBarsTwiceTheBottomBarAnd444)
{
    EXPECT_EQ(editorBars().leastSize(), QSize(960, 48 + 44 + 2 * 24 + 444));
    // Missing bars count nothing.
    EXPECT_EQ(EditorAreaBounds().leastSize(), QSize(960, 444));
    EXPECT_EQ(EditorAreaBounds().leastLowerHeight(), 144);
}
