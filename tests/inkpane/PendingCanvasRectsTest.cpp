#include "view/PendingCanvasRects.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <vector>

namespace {

using inkpane::PendingCanvasRects;

QRegion pendingCanvasRectsRegion(const std::vector<QRectF>& rects)
{
    QRegion region;
    for (const QRectF& rect : rects)
        region += rect.toAlignedRect();
    return region;
}

struct PendingCanvasRectsCase
{
    const char* name;
    std::vector<QRectF> moves;
};

// Whatever the moves, the parts cover exactly what the moves changed.
TEST(PendingCanvasRectsTest, PartsCoverExactlyWhatTheMovesChanged)
{
    const PendingCanvasRectsCase cases[] = {
        {"a stroke along a diagonal", {{10, 10, 20, 20}, {13, 12, 20, 20}, {16, 15, 21, 19}, {18, 17, 20, 20}}},
        {"a move back over the one before", {{40, 40, 10, 10}, {36, 38, 10, 10}}},
        {"a move inside the one before", {{0, 0, 30, 30}, {5, 5, 10, 10}}},
        {"a move around the one before", {{5, 5, 10, 10}, {0, 0, 30, 30}}},
        {"moves apart", {{0, 0, 5, 5}, {50, 50, 5, 5}}},
        {"an empty move", {{0, 0, 5, 5}, {3, 3, 0, 4}, {2, 2, 5, 5}}},
    };
    for (const PendingCanvasRectsCase& c : cases) {
        SCOPED_TRACE(c.name);
        PendingCanvasRects pending;
        QRegion moved;
        for (const QRectF& move : c.moves) {
            pending.add(move);
            if (!move.isEmpty())
                moved += move.toAlignedRect();
        }
        const std::vector<QRectF> parts = pending.take();
        EXPECT_EQ(pendingCanvasRectsRegion(parts), moved);
        EXPECT_TRUE(pending.isEmpty());
    }
}

TEST(PendingCanvasRectsTest, AMoveAddsOnlyWhatTheMoveBeforeLeftOut)
{
    PendingCanvasRects pending;
    pending.add({10, 10, 20, 20});
    pending.add({14, 10, 20, 20});
    const std::vector<QRectF> parts = pending.take();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], QRectF(10, 10, 20, 20));
    EXPECT_EQ(parts[1], QRectF(30, 10, 4, 20));
}

// Once taken, the parts are composed: the next move must be composed whole,
// since its stamps may have changed what the taken parts covered.
TEST(PendingCanvasRectsTest, TheFirstMoveAfterATakeIsKeptWhole)
{
    PendingCanvasRects pending;
    EXPECT_TRUE(pending.isEmpty());
    pending.add({10, 10, 20, 20});
    EXPECT_FALSE(pending.isEmpty());
    pending.take();
    pending.add({12, 10, 20, 20});
    EXPECT_EQ(pending.take(), std::vector<QRectF>{QRectF(12, 10, 20, 20)});
}

} // namespace
