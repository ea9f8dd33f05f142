#include "app/ui/ZTMoveWindow.h"

#include "UiTestSupport.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/ViewGeometry.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

using W = ZTMoveWindow;

TEST(ZTMoveWindowRules, CornerDragsKeepFourToThreeWithinTheLimits)
{
    const W::Limits limits{QRectF(0, 0, 1920, 1080), QSizeF(100, 75), QSizeF(300, 225), QSizeF(100, 75)};
    struct Case
    {
        const char* name;
        QRectF frame;
        int type;
        QPointF offset;
        QRectF result;
    };
    const Case cases[] = {
        {"outwards stops at the maximum",
         {500, 500, 100, 75},
         W::RightBottom,
         {1000, -1000},
         {500, 350, 300, 225}},
        {"inwards stops at the minimum",
         {500, 500, 200, 150},
         W::RightBottom,
         {-500, 500},
         {500, 575, 100, 75}},
        {"the smaller scale wins: 101 by 76", {500, 500, 100, 75}, W::RightTop, {40, 1}, {500, 500, 101, 76}},
        {"left-top grows up and left", {500, 500, 100, 75}, W::LeftTop, {-20, 15}, {480, 500, 120, 90}},
        {"left-bottom against the screen's left edge",
         {20, 500, 100, 75},
         W::LeftBottom,
         {-200, -150},
         {0, 485, 120, 90}},
        {"offsets round to whole points, halves to even",
         {500, 500, 100, 75},
         W::RightBottom,
         {20.5, -15.5},
         {500, 485, 120, 90}},
        {"an edge handle does not resize", {500, 500, 100, 75}, W::Right, {40, 0}, {500, 500, 100, 75}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::dragStepFrame(c.frame, c.type, c.offset, limits), c.result) << c.name;
}

TEST(ZTMoveWindowRules, MovesStayInsideTheRectangleLeftEdgeFirst)
{
    W::Limits limits{QRectF(0, 0, 1920, 1080), QSizeF(100, 75), QSizeF(300, 225), QSizeF(100, 75)};
    EXPECT_EQ(W::dragStepFrame({1800, 100, 200, 150}, W::Move, {100, 0}, limits),
              QRectF(1720, 100, 200, 150));
    EXPECT_EQ(W::dragStepFrame({100, 100, 200, 150}, W::Move, {-10.25, 5}, limits),
              QRectF(89.75, 105, 200, 150));
    limits.visableRect = QRectF(40, 0, 150, 1080);
    EXPECT_EQ(W::dragStepFrame({100, 100, 200, 150}, W::Move, {30, 0}, limits), QRectF(40, 100, 200, 150));
}

class ZTMoveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vdtest::showPassive(&recorder));
        camera = std::make_unique<ZTMoveWindow>();
        camera->setVisableRect(windowFrame(&recorder));
        const QRectF placed(windowFrame(&recorder).topLeft() + QPointF(100, 100), QSizeF(100, 75));
        setWindowFrame(camera.get(), placed);
        camera->show();
        ChildWindows::addChildWindow(&recorder, camera.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(camera.get()));
        // Drags are mapped through where Qt believes the window is: start
        // once the window manager has reported the place it framed it at.
        ASSERT_TRUE(vdtest::waitUntil([&] { return windowFrame(camera.get()) == placed; }, 10000))
            << "camera frame " << windowFrame(camera.get()).x() << "," << windowFrame(camera.get()).y();
        camera->setMoveHander([this](ZTMoveWindow*, const QRectF& frame) { steps.append(frame); });
    }
    // Presses at `from`, moves to `to` and lets go where the move ended on
    // the screen. The release is mapped through wherever the window is by
    // then (the drag may have moved it, and the window manager may still be
    // reporting an older place), so it lands on the pointer's last point.
    void drag(QPoint from, QPoint to)
    {
        QWindow* handle = camera->windowHandle();
        const QPoint target = handle->mapToGlobal(to);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(target));
    }
    vdtest::HostWindow recorder{{100, 100}, {800, 600}};
    std::unique_ptr<ZTMoveWindow> camera;
    QList<QRectF> steps;
};

TEST_F(ZTMoveWindowTest, LoadsWithFourToThreeLimitsAndMovesByItsBody)
{
    EXPECT_EQ(camera->minSize(), QSizeF(100, 75));
    EXPECT_EQ(camera->maxSize(), QSizeF(300, 225));
    EXPECT_EQ(camera->enableDragType(), 421);
    EXPECT_TRUE(camera->moveEnable());

    const QRectF before = windowFrame(camera.get());
    // The window follows the pointer, so the pointer stays at the point it
    // grabbed.
    drag(QPoint(50, 40), QPoint(70, 30));
    // One step for the drag, one more for the release.
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(windowFrame(camera.get()), before.translated(20, 10));
    EXPECT_EQ(steps.last(), windowFrame(camera.get()));
}

TEST_F(ZTMoveWindowTest, CornerResizesAndEdgeHandlesMoveInstead)
{
    const QRectF before = windowFrame(camera.get());
    drag(QPoint(95, 70), QPoint(135, 100)); // the right-bottom corner
    EXPECT_EQ(camera->dragType(), W::RightBottom);
    const QRectF after = windowFrame(camera.get());
    EXPECT_EQ(after.x(), before.x());
    EXPECT_EQ(after.y() + after.height(), before.y() + before.height());
    EXPECT_EQ(after.size(), QSizeF(140, 105));

    steps.clear();
    drag(QPoint(2, 50), QPoint(12, 50)); // the left edge handle
    EXPECT_EQ(camera->dragType(), W::Move);
    EXPECT_EQ(windowFrame(camera.get()).size(), QSizeF(140, 105));
}

TEST_F(ZTMoveWindowTest, WithMovingOffClicksAreSwallowedButTheTransformButtonWorks)
{
    int transforms = 0;
    QObject::connect(camera->transformBtn(), &QPushButton::clicked, [&] { ++transforms; });
    vdtest::click(camera->transformBtn());
    EXPECT_EQ(transforms, 1);
    EXPECT_TRUE(steps.isEmpty());

    camera->setMoveEnable(false);
    EXPECT_EQ(camera->windowWillResize(QSizeF(500, 500)), QSizeF(camera->size()));
    const QRectF before = windowFrame(camera.get());
    drag(QPoint(50, 40), QPoint(80, 60));
    EXPECT_EQ(windowFrame(camera.get()), before);
    EXPECT_TRUE(steps.isEmpty());
    camera->setMoveEnable(true);
    EXPECT_EQ(camera->windowWillResize(QSizeF(500, 10)), QSizeF(300, 75));

    const QImage image = camera->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(40, 60), Qt::black));
}

} // namespace

} // namespace app
