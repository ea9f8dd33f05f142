#include "app/editor/timeline/TrackRowGeometry.h"
#include "app/editor/timeline/TrackLayerIndex.h"

#include <gtest/gtest.h>

#include <limits>

using app::TrackLayerIndex;
using app::TrackRowGeometry;

TEST(TrackRowGeometryTest, TheTouchRectangleIsTheVisiblePartOfTheRowAndOfItsClipArea)
{
    struct Case
    {
        const char* name;
        QRectF visible;
        QRectF touch;
        QRectF clips;
    };
    const Case cases[] = {
        {"wider and taller than the row", {-50, 5, 2000, 100}, {0, 5, 800, 35}, {76, 5, 724, 35}},
        {"inside the clip area", {100, 0, 200, 40}, {100, 0, 200, 40}, {100, 0, 200, 40}},
        {"over the header only", {0, 0, 50, 40}, {0, 0, 50, 40}, {76, 0, -26, 40}},
        {"scrolled away below", {0, -80, 800, 40}, {0, 0, 800, 0}, {76, 0, 724, 0}},
        {"scrolled away to the right", {900, 0, 100, 40}, {800, 0, 0, 40}, {800, 0, 0, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF touch = TrackRowGeometry::clampedTouchRect(c.visible, 800, 40);
        EXPECT_EQ(touch, c.touch);
        EXPECT_EQ(TrackRowGeometry::clipTouchRect(touch, 76), c.clips);
    }
}

TEST(TrackRowGeometryTest, ClipsSitByTheirTimesInAContentViewSlidByTheScrolledTime)
{
    EXPECT_FLOAT_EQ(TrackRowGeometry::contentX(10, 20), -200);
    EXPECT_EQ(TrackRowGeometry::clipFrame(12, 3, 20, 40, 1), QRectF(240, 0, 60, 40));
    EXPECT_EQ(TrackRowGeometry::clipFrame(12, 0, 20, 40, 1), QRectF(240, 0, 1, 40))
        << "laid out one point wide";
    EXPECT_EQ(TrackRowGeometry::clipFrame(12, 0, 20, 40, 0), QRectF(240, 0, 0, 40))
        << "updated alone: no minimum";
    EXPECT_FLOAT_EQ(TrackRowGeometry::timeAt(4, 100, 50), 6);
}

TEST(TrackRowGeometryTest, AClipIsInSightWhileAnyOfItReachesIntoTheVisiblePart)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        QRectF frame;
        bool inSight;
    };
    // Visible: 200 points from x 100.
    const Case cases[] = {
        {"wholly inside", {150, 0, 50, 40}, true},
        {"across the left edge", {60, 0, 50, 40}, true},
        {"across the right edge", {280, 0, 50, 40}, true},
        {"wider than the view", {0, 0, 1000, 40}, true},
        {"ending at the left edge", {50, 0, 50, 40}, true},
        {"starting at the right edge", {300, 0, 50, 40}, true},
        {"just left of it", {49, 0, 50, 40}, false},
        {"just right of it", {300.5, 0, 50, 40}, false},
        {"far away", {1e6, 0, 50, 40}, false},
        {"with an endless width", {150, 0, inf, 40}, true},
        {"at no number", {nan, 0, 50, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrackRowGeometry::liesInView(c.frame, 100, 200), c.inSight);
    }
}

TEST(TrackRowGeometryTest, TheContentViewWidensWithTheZoomButNeverNarrowsOrTakesANonNumber)
{
    EXPECT_EQ(TrackRowGeometry::contentWidth(100, 30, 20), std::optional<float>(648))
        << "zoomed in: 30 s x 20 + 48";
    EXPECT_EQ(TrackRowGeometry::contentWidth(648, 30, 10), std::optional<float>(648)) << "zoomed out: kept";
    EXPECT_EQ(TrackRowGeometry::contentWidth(100, std::numeric_limits<double>::quiet_NaN(), 20),
              std::nullopt);
    EXPECT_EQ(TrackRowGeometry::contentWidth(100, 30, std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(TrackRowGeometryTest, ALayerIndexNamesARowInItsLowBitsAndAKindByItsFlag)
{
    struct Case
    {
        std::int64_t index;
        std::int64_t row;
        TrackLayerIndex::Kind kind;
    };
    const Case cases[] = {
        {4098, 2, TrackLayerIndex::Video},   {16384, 0, TrackLayerIndex::Audio},
        {8195, 3, TrackLayerIndex::Objects}, {0, 0, TrackLayerIndex::Video},
        {-1, -1, TrackLayerIndex::Audio},    {0x2fff, 4095, TrackLayerIndex::Objects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TrackLayerIndex::row(c.index), c.row);
        EXPECT_EQ(TrackLayerIndex::kind(c.index), c.kind);
    }
}
