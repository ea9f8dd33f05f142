#include "view/PendingCanvasRects.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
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

qint64 pendingCanvasRectsArea(const std::vector<QRectF>& rects)
{
    qint64 area = 0;
    for (const QRectF& rect : rects)
        area += qint64(rect.width() * rect.height());
    return area;
}

// The 4 x 4 blocks (the first starting at `origin` in both directions) that
// each rectangle touches, counted once per rectangle.
qint64 pendingCanvasRectsBlockShadings(const std::vector<QRectF>& rects, int origin)
{
    qint64 shadings = 0;
    const auto block = [origin](double pixel) { return int(std::floor((pixel - origin) / 4)); };
    for (const QRectF& rect : rects)
        shadings += qint64(block(rect.right() - 1) - block(rect.left()) + 1) *
                    (block(rect.bottom() - 1) - block(rect.top()) + 1);
    return shadings;
}

qint64 pendingCanvasRectsBlocksOf(const QRegion& region, int origin)
{
    std::set<std::pair<int, int>> blocks;
    const auto block = [origin](int pixel) { return int(std::floor((pixel - origin) / 4.0)); };
    for (const QRect& rect : region)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                blocks.insert({block(x), block(y)});
    return qint64(blocks.size());
}

// A stroke as the view queues it: a stamp's box for each move, a few pixels
// along an arc from the last.
std::vector<QRectF> pendingCanvasRectsStroke()
{
    std::vector<QRectF> moves;
    for (int i = 0; i < 120; ++i) {
        const double t = i * 0.02;
        moves.emplace_back(std::round(200 + 150 * std::cos(t)), std::round(200 + 120 * std::sin(t)), 22, 22);
    }
    return moves;
}

struct PendingCanvasRectsCase
{
    const char* name;
    std::vector<QRectF> moves;
    int bandOrigin = 0;
};

// Whatever the moves, the parts cover exactly what the moves changed, each
// pixel once.
TEST(PendingCanvasRectsTest, PartsCoverExactlyWhatTheMovesChangedOnce)
{
    const PendingCanvasRectsCase cases[] = {
        {"a stroke along a diagonal", {{10, 10, 20, 20}, {13, 12, 20, 20}, {16, 15, 21, 19}, {18, 17, 20, 20}}},
        {"a move back over the one before", {{40, 40, 10, 10}, {36, 38, 10, 10}}},
        {"a move inside the one before", {{0, 0, 30, 30}, {5, 5, 10, 10}}},
        {"a move around the one before", {{5, 5, 10, 10}, {0, 0, 30, 30}}},
        {"moves apart, the later one above", {{0, 50, 5, 5}, {50, 0, 5, 5}}},
        {"moves that only touch", {{0, 0, 5, 5}, {5, 0, 5, 5}, {0, 5, 10, 1}}},
        {"an empty move", {{0, 0, 5, 5}, {3, 3, 0, 4}, {2, 2, 5, 5}}},
        {"a move above the buffer's top", {{3, -7, 9, 11}, {5, 2, 4, 4}}},
        {"bands starting at row 3", {{10, 10, 20, 20}, {13, 1, 5, 30}}, 3},
        {"an arc", pendingCanvasRectsStroke()},
        {"an arc in bands starting at row 2", pendingCanvasRectsStroke(), 2},
    };
    for (const PendingCanvasRectsCase& c : cases) {
        SCOPED_TRACE(c.name);
        PendingCanvasRects pending(c.bandOrigin);
        QRegion moved;
        for (const QRectF& move : c.moves) {
            pending.add(move);
            if (!move.isEmpty())
                moved += move.toAlignedRect();
        }
        const std::vector<QRectF> parts = pending.take();
        EXPECT_EQ(pendingCanvasRectsRegion(parts), moved);
        qint64 movedArea = 0;
        for (const QRect& rect : moved)
            movedArea += qint64(rect.width()) * rect.height();
        EXPECT_EQ(pendingCanvasRectsArea(parts), movedArea);
        EXPECT_TRUE(pending.isEmpty());
    }
}

// A pixel belongs to a rectangle when its centre does, as the rasteriser
// decides which pixels a quad covers.
TEST(PendingCanvasRectsTest, FractionalRectanglesTakeThePixelsWhoseCentresTheyHold)
{
    const std::pair<QRectF, std::vector<QRectF>> cases[] = {
        {{0.4, 0.6, 2.2, 2.8}, {QRectF(0, 1, 3, 2)}},
        {{1.4, 1.0, 0.8, 4.0}, {QRectF(1, 1, 1, 4)}},
        {{1.6, 1.0, 0.3, 4.0}, {}},
        {{qInf(), 0, 1, 1}, {}},
    };
    for (const auto& [rect, parts] : cases) {
        SCOPED_TRACE(rect.x());
        PendingCanvasRects pending;
        pending.add(rect);
        EXPECT_EQ(pending.take(), parts);
    }
}

// Slices along a stroke would shade the blocks they share once each; the
// parts shade the blocks the stroke covers not much more than once.
TEST(PendingCanvasRectsTest, AStrokeShadesEachBlockAboutOnce)
{
    for (const int origin : {0, 1, 2, 3}) {
        SCOPED_TRACE(origin);
        PendingCanvasRects pending(origin);
        QRegion moved;
        for (const QRectF& move : pendingCanvasRectsStroke()) {
            pending.add(move);
            moved += move.toAlignedRect();
        }
        const std::vector<QRectF> parts = pending.take();
        EXPECT_LT(pendingCanvasRectsBlockShadings(parts, origin), 1.5 * pendingCanvasRectsBlocksOf(moved, origin));
    }
}

TEST(PendingCanvasRectsTest, ARectangleComesBackWholeAndAfterATakeNothingIsPending)
{
    PendingCanvasRects pending(2);
    EXPECT_TRUE(pending.isEmpty());
    pending.add({10, 11, 20, 21});
    EXPECT_FALSE(pending.isEmpty());
    EXPECT_EQ(pending.take(), std::vector<QRectF>{QRectF(10, 11, 20, 21)});
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(pending.take().empty());
    pending.add({12, 10, 20, 20});
    EXPECT_EQ(pending.take(), std::vector<QRectF>{QRectF(12, 10, 20, 20)});
}

} // namespace
