#include "app/editor/ShapeItemView.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using app::ShapeItemView;

QPoint centreOf(ShapeItemView& view, ShapeItemView::DragType type)
{
    QLabel* handle = view.handle(type);
    return handle->mapTo(&view, handle->rect().center());
}

// A recording of what the view reports to its owner.
struct Reports
{
    struct Drag
    {
        bool began;
        bool ended;
        unsigned type;
    };
    std::vector<Drag> drags;
    int selections = 0;

    void watch(ShapeItemView& view)
    {
        view.setDragHandle([this](bool began, bool ended, unsigned type, QPointF) { drags.push_back({began, ended, type}); });
        view.setSelectHandle([this](ShapeItemView*) { ++selections; });
    }
};

class ShapeItemViewTest : public ::testing::Test
{
protected:
    ShapeItemViewTest()
    {
        view.resize(200, 150);
        view.setIsSelected(true);
        view.show(); // lays the handles out
        reports.watch(view);
    }

    ShapeItemView view;
    Reports reports;
};

TEST_F(ShapeItemViewTest, APressGrabsTheHandleItLandsOnForItsStyle)
{
    using T = ShapeItemView;
    const struct
    {
        unsigned style;
        T::DragType pressed; // where the press lands (Body: the middle)
        unsigned expected;
        QPointF beginPoint;
    } cases[] = {
        {T::RoundedRectangle, T::LeftTop, T::LeftTop, {7, 7}},
        {T::RoundedRectangle, T::BottomCenter, T::BottomCenter, {7, 7}},
        {T::Oval, T::RightBottom, T::RightBottom, {7, 7}},
        {T::Oval, T::LineLeft, T::Body, {7, 7}}, // line handles belong to the line styles
        {T::OvalWithLineHandles, T::LeftTop, T::Body, {7, 7}},
        {T::OvalWithLineHandles, T::LineLeft, T::LineLeft, {200, 0}},
        {T::Line, T::LineTopLeft, T::LineTopLeft, {0, 0}},
        {T::Line, T::LineRight, T::LineRight, {0, 0}},
        {T::Line, T::LineBottomRight, T::LineBottomRight, {0, 0}},
        {T::Line, T::Body, T::Body, {7, 7}},
        {7, T::LeftTop, T::Body, {7, 7}}, // no shape of that style: the body
    };
    for (const auto& c : cases) {
        view.setShapeStyle(c.style);
        view.setBeginPoint({7, 7});
        const QPoint at = c.pressed == T::Body ? view.rect().center() : centreOf(view, c.pressed);
        reports.drags.clear();
        QTest::mousePress(&view, Qt::LeftButton, {}, at);
        EXPECT_EQ(view.beginPoint(), c.beginPoint) << c.style << " " << c.pressed;
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at);
        ASSERT_EQ(reports.drags.size(), 2u) << c.style << " " << c.pressed;
        EXPECT_TRUE(reports.drags[0].began);
        EXPECT_EQ(reports.drags[0].type, c.expected) << c.style << " " << c.pressed;
        EXPECT_TRUE(reports.drags[1].ended);
    }
}

TEST_F(ShapeItemViewTest, WhereHandlesOverlapTheEarlierOneWins)
{
    // Too low for its frame: the three left handles lie on one another.
    view.resize(200, 40);
    QTest::mousePress(&view, Qt::LeftButton, {}, centreOf(view, ShapeItemView::LeftBottom));
    EXPECT_EQ(view.dragType(), ShapeItemView::LeftTop);
}

TEST_F(ShapeItemViewTest, APressOnAnUnselectedShapeOnlyAsksToSelectIt)
{
    view.setIsSelected(false);
    QTest::mousePress(&view, Qt::LeftButton, {}, centreOf(view, ShapeItemView::LeftTop));
    QTest::mouseMove(&view, QPoint(50, 50));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(reports.selections, 1);
    EXPECT_TRUE(reports.drags.empty());
}

TEST_F(ShapeItemViewTest, WithoutAnOwnerTheGestureStillSetsTheTypeAndPoints)
{
    ShapeItemView alone;
    alone.resize(200, 150);
    alone.setIsSelected(true);
    alone.setShapeStyle(ShapeItemView::Line);
    alone.show();
    QTest::mousePress(&alone, Qt::LeftButton, {}, centreOf(alone, ShapeItemView::LineLeft));
    EXPECT_EQ(alone.dragType(), ShapeItemView::LineLeft);
    EXPECT_EQ(alone.beginPoint(), QPointF(200, 0));
    QMouseEvent drag(QEvent::MouseMove, QPointF(60, 60), QPointF(60, 60), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&alone, &drag);
    EXPECT_EQ(alone.lastPoint(), QPointF(200, 150));
    QTest::mouseRelease(&alone, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(alone.drawBeginPoint(), QPointF(0, 0));
    EXPECT_EQ(alone.lastPoint(), QPointF(200, 0));
    EXPECT_EQ(alone.beginPoint(), QPointF(200, 150));
}

TEST_F(ShapeItemViewTest, SelectionAndMirroringShowAndHideTheirHandles)
{
    view.setIsSelected(false);
    EXPECT_TRUE(view.handle(ShapeItemView::RightCenter)->isHidden());
    view.setIsSelected(true);
    EXPECT_FALSE(view.handle(ShapeItemView::RightCenter)->isHidden());
    view.setTransformX(-1);
    EXPECT_TRUE(view.handle(ShapeItemView::LineLeft)->isHidden());
    EXPECT_TRUE(view.handle(ShapeItemView::LineRight)->isHidden());
    EXPECT_FALSE(view.handle(ShapeItemView::LineTopLeft)->isHidden());
    view.setTransformY(1);
    EXPECT_FALSE(view.handle(ShapeItemView::LineLeft)->isHidden());
}

bool isYellow(const QImage& image, QPoint at)
{
    const QColor colour = image.pixelColor(at);
    return colour.red() > 150 && colour.green() > 150 && colour.blue() < 100;
}

bool hasRed(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 90 && colour.blue() < 90)
                return true;
        }
    }
    return false;
}

TEST_F(ShapeItemViewTest, DrawsEachStyleAndADashedFrameWhenSelected)
{
    view.setDrawBeginPoint({0, 0});
    view.setLastPoint({200, 150});
    const struct
    {
        unsigned style;
        QPoint onStroke;
        QPoint offStroke;
    } cases[] = {
        {ShapeItemView::RoundedRectangle, {19, 45}, {100, 75}}, // left of the dashes
        {ShapeItemView::Oval, {19, 75}, {24, 45}},
        {ShapeItemView::OvalWithLineHandles, {19, 75}, {24, 45}},
        {ShapeItemView::Line, {100, 75}, {20, 75}}, // bottom left to top right
    };
    for (const auto& c : cases) {
        view.setShapeStyle(c.style);
        for (const bool selected : {false, true}) {
            view.setIsSelected(selected);
            const QImage shot = view.shapeItemImage();
            EXPECT_TRUE(isYellow(shot, c.onStroke)) << c.style;
            EXPECT_FALSE(isYellow(shot, c.offStroke)) << c.style;
            EXPECT_EQ(hasRed(shot), selected) << c.style;
        }
    }
}

} // namespace
