#include "app/ui/ZTMaskView.h"
#include "app/ui/ZTMoveView.h"

#include "UiTestSupport.h"
#include "app/ui/ViewGeometry.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(ZTMoveViewRules, ClampsInsideTheRectangleUpperLimitFirst)
{
    struct Case
    {
        const char* name;
        QRectF frame, visable;
        QPointF offset;
        QRectF result;
    };
    const Case cases[] = {
        {"stops at the right and bottom", {350, 10, 80, 40}, {0, 0, 400, 300}, {30, -20}, {320, 0, 80, 40}},
        {"free move", {100, 100, 80, 40}, {0, 0, 400, 300}, {10, 5}, {110, 105, 80, 40}},
        {"a zero rectangle pins the view at its origin", {50, 50, 80, 40}, {}, {5, 5}, {0, 0, 80, 40}},
        {"too wide: the left edge wins", {0, 0, 500, 40}, {10, 0, 400, 300}, {-30, 0}, {10, 0, 500, 40}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZTMoveView::clampedFrame(c.frame, c.visable, c.offset), c.result) << c.name;
}

class MoveViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        view = new ZTMoveView(&window);
        setViewFrame(view, QRectF(350, 10, 80, 40));
        child = new QPushButton(view);
        child->setGeometry(0, 0, 80, 40);
        QObject::connect(child, &QPushButton::clicked, [this] { ++childClicks; });
        ASSERT_TRUE(vdtest::showPassive(&window));
    }
    QWidget window;
    ZTMoveView* view = nullptr;
    QPushButton* child = nullptr;
    int childClicks = 0;
};

TEST_F(MoveViewTest, MoveReturnsWhatTheClampLeftOver)
{
    view->setVisableRect(QRectF(0, 0, 400, 300));
    QList<QRectF> reported;
    view->setMoveHander([&](ZTMoveView*, const QRectF& frame) { reported.append(frame); });
    EXPECT_EQ(view->move(QPointF(30, -20)), QPointF(60, -10));
    EXPECT_EQ(viewFrame(view), QRectF(320, 0, 80, 40));
    EXPECT_EQ(reported, QList<QRectF>{QRectF(320, 0, 80, 40)});
}

TEST_F(MoveViewTest, WithoutMovingOnlyTheHandlersRunAndClicksReachTheChildren)
{
    int downs = 0;
    view->setMouseDownHandle([&](const platform::MouseEvent&) { ++downs; });
    setViewFrame(view, QRectF(100, 100, 80, 40));
    vdtest::click(child);
    EXPECT_EQ(childClicks, 1);
    EXPECT_EQ(viewFrame(view), QRectF(100, 100, 80, 40));
    // The child took the press; a press on the bare view reaches its handler.
    child->hide();
    vdtest::click(view);
    EXPECT_EQ(downs, 1);
}

TEST_F(MoveViewTest, DraggingMovesTheViewInsideItsRectangle)
{
    setViewFrame(view, QRectF(100, 100, 80, 40));
    view->setVisableRect(QRectF(0, 0, 400, 300));
    view->setMoveEnable(true);
    int downs = 0, drags = 0, ups = 0, moves = 0;
    view->setMouseDownHandle([&](const platform::MouseEvent&) { ++downs; });
    view->setDragHandle([&](const platform::MouseEvent&) { ++drags; });
    view->setMouseUpHandle([&](const platform::MouseEvent&) { ++ups; });
    view->setMoveHander([&](ZTMoveView*, const QRectF&) { ++moves; });

    QWindow* handle = window.windowHandle();
    const QPoint start = view->geometry().topLeft() + QPoint(10, 10);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start + QPoint(20, -5));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(20, -5));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(moves, 2);
    // Moved right and up (bottom-left terms), and the child under the
    // pointer never saw the click.
    EXPECT_EQ(viewFrame(view), QRectF(120, 105, 80, 40));
    EXPECT_EQ(childClicks, 0);

    // A press outside the view passes on.
    auto* other = new QPushButton(&window);
    other->setGeometry(0, 0, 50, 30);
    other->show();
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    vdtest::click(other);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(downs, 1);
}

TEST(ZTMaskViewTest, SwallowsClicksInsideWhileShownOnly)
{
    QWidget window;
    window.resize(300, 200);
    auto* below = new QPushButton(&window);
    below->setGeometry(10, 10, 200, 100);
    auto* mask = new ZTMaskView(&window);
    mask->setGeometry(0, 0, 100, 200);
    int clicks = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++clicks; });
    ASSERT_TRUE(vdtest::showPassive(&window));

    vdtest::click(below, QPoint(20, 20)); // under the mask
    EXPECT_EQ(clicks, 0);
    vdtest::click(below, QPoint(150, 20)); // beside it
    EXPECT_EQ(clicks, 1);
    mask->hide();
    vdtest::click(below, QPoint(20, 20));
    EXPECT_EQ(clicks, 2);
}

} // namespace

} // namespace app
