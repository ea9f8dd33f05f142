#include "engine/annotation/AnnotationItemEditing.h"

#include <gtest/gtest.h>

#include <Qt>

using namespace engine;

namespace {

void expectItemRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_DOUBLE_EQ(actual.x(), expected.x());
    EXPECT_DOUBLE_EQ(actual.y(), expected.y());
    EXPECT_DOUBLE_EQ(actual.width(), expected.width());
    EXPECT_DOUBLE_EQ(actual.height(), expected.height());
}

} // namespace

TEST(AnnotationItemEditingTest, AnglesNearARightAngleSnapToIt)
{
    const struct
    {
        double degrees;
        double expected;
    } cases[] = {
        {87, 90},   {84, 84},   {4, 0},     {357, 360}, {5.9, 0},   {6, 6},     {85, 90},
        {176, 180}, {184, 180}, {270, 270}, {-3, 0},    {-87, -90}, {-84, -84}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(rotateAutomaticCalibration(c.degrees), c.expected) << c.degrees;
}

TEST(AnnotationItemEditingTest, EachHandleMovesItsOwnEdges)
{
    // A drag of (10, 20), also (10, 20) in the item's own coordinates for an
    // unturned item, except that handle 0 sizes by a different local delta.
    const QRectF start(100, 100, 200, 100);
    const QPointF d(10, 20);
    const QPointF local(4, 6);
    const struct
    {
        std::int64_t handle;
        QRectF expected;
    } cases[] = {
        {0, QRectF(110, 120, 196, 94)}, {1, QRectF(100, 120, 200, 80)}, {2, QRectF(100, 120, 210, 80)},
        {3, QRectF(110, 100, 190, 100)}, {4, start}, {5, QRectF(100, 100, 210, 100)},
        {6, QRectF(110, 100, 190, 120)}, {7, QRectF(100, 100, 200, 120)}, {8, QRectF(100, 100, 210, 120)},
        {9, start}, {-1, start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        expectItemRect(resizeRectWithHandle(start, c.handle, d, local), c.expected);
    }
}

TEST(AnnotationItemEditingTest, ResizingStopsAtTheMinimumWithTheOppositeEdgeKept)
{
    const QRectF start(100, 100, 200, 100);
    const struct
    {
        const char* name;
        std::int64_t handle;
        QPointF d;
        QRectF expected;
    } cases[] = {
        // Left edge dragged past the right one: the right edge stays at 300.
        {"left past right", 3, QPointF(250, 0), QRectF(250, 100, 50, 100)},
        // Bottom edge dragged past the top: the top stays at 200.
        {"bottom past top", 1, QPointF(0, 150), QRectF(100, 150, 200, 50)},
        // The top-right handle shrinks from the far side: the origin stays.
        {"top-right inward", 8, QPointF(-190, -90), QRectF(100, 100, 50, 50)},
        // Exactly the minimum is kept too.
        {"to the minimum", 5, QPointF(-150, 0), QRectF(100, 100, 50, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectItemRect(resizeRectWithHandle(start, c.handle, c.d, c.d), c.expected);
    }
}

TEST(AnnotationItemEditingTest, AspectLockGrowsToTheLargerFactorAndKeepsTheFarEdges)
{
    const QRectF start(100, 100, 200, 100);
    const QSizeF aspect(400, 100);
    // Widened from the right: the width factor (0.6) loses to the height's (1).
    expectItemRect(keepAspectRatio(QRectF(100, 100, 240, 100), start, aspect), QRectF(100, 100, 400, 100));
    // Widened from the left: the right edge (300) stays.
    expectItemRect(keepAspectRatio(QRectF(60, 100, 240, 100), start, aspect), QRectF(-100, 100, 400, 100));
    // Lowered bottom edge with a taller aspect: the top edge (200) stays.
    expectItemRect(keepAspectRatio(QRectF(100, 80, 200, 120), start, QSizeF(100, 100)),
                   QRectF(100, 0, 200, 200));
    // A source without a size leaves the rectangle alone.
    expectItemRect(keepAspectRatio(QRectF(60, 80, 240, 120), start, QSizeF()), QRectF(60, 80, 240, 120));
}

TEST(AnnotationItemEditingTest, QtKeysMapOntoTheShortcutCodes)
{
    const struct
    {
        int qtKey;
        int code;
    } cases[] = {
        {Qt::Key_Return, 36}, {Qt::Key_Enter, 36}, {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},
        {Qt::Key_R, 15},      {Qt::Key_T, 17},     {Qt::Key_Left, 123},     {Qt::Key_Right, 124},
        {Qt::Key_Down, 125},  {Qt::Key_Up, 126},   {Qt::Key_A, -1},         {Qt::Key_Delete, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(annotationShortcutKeyCode(c.qtKey), c.code) << c.qtKey;
}
