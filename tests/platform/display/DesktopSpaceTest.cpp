#include "platform/display/DesktopSpace.h"

#include <gtest/gtest.h>

using platform::DesktopSpace;

namespace {

// Two monitors in root pixels: the main one 800x600 with a taller 640x700 one
// to its right, top edges 100 pixels apart (their bottoms line up).
const QRect kMainRoot(0, 100, 800, 600);
const QRect kRightRoot(800, 0, 640, 700);

} // namespace

TEST(DesktopSpaceTest, RootRectanglesInGlobalAndWindowListSpace)
{
    const DesktopSpace space(kMainRoot, 1.0);
    const struct
    {
        QRectF root;
        QRectF global;
        QRectF windowList;
    } cases[] = {
        {kMainRoot, QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600)},
        {kRightRoot, QRectF(800, 0, 640, 700), QRectF(800, -100, 640, 700)},
        {QRectF(850, 50, 400, 300), QRectF(850, 350, 400, 300), QRectF(850, -50, 400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.root.x() << "," << c.root.y());
        EXPECT_EQ(space.globalRectFromRoot(c.root), c.global);
        EXPECT_EQ(space.windowListRectFromRoot(c.root), c.windowList);
    }
    EXPECT_EQ(space.globalPointFromRoot(QPointF(900, 300)), QPointF(900, 400));
}

TEST(DesktopSpaceTest, ScaleTurnsPixelsIntoPoints)
{
    const DesktopSpace space(QRect(0, 200, 1600, 1200), 2.0);
    EXPECT_EQ(space.scale(), 2.0);
    EXPECT_EQ(space.globalRectFromRoot(QRectF(0, 200, 1600, 1200)), QRectF(0, 0, 800, 600));
    EXPECT_EQ(space.globalRectFromRoot(QRectF(1600, 0, 1280, 1400)), QRectF(800, 0, 640, 700));
    EXPECT_EQ(space.windowListRectFromRoot(QRectF(1700, 100, 800, 600)), QRectF(850, -50, 400, 300));
    EXPECT_EQ(space.globalPointFromRoot(QPointF(1800, 600)), QPointF(900, 400));
    EXPECT_EQ(DesktopSpace(QRect(), 0).scale(), 1.0);
}
