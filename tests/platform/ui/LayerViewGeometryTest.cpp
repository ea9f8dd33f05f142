#include "platform/ui/LayerView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {

namespace {

void expectNearPoint(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << "x of (" << actual.x() << ", " << actual.y() << ")";
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << "y of (" << actual.x() << ", " << actual.y() << ")";
}

void expectNearRect(const QRectF& actual, const QRectF& expected)
{
    expectNearPoint(actual.topLeft(), expected.topLeft());
    expectNearPoint(QPointF(actual.width(), actual.height()), QPointF(expected.width(), expected.height()));
}

} // namespace

TEST(LayerViewGeometry, FrameRotationTurnsCounterClockwiseAboutTheOrigin)
{
    struct Case {
        double degrees;
        QPointF local;
        QPointF inSuperview;
    };
    const Case cases[] = {
        {0, {100, 0}, {110, 20}},   {90, {100, 0}, {10, 120}}, {90, {0, 50}, {-40, 20}},
        {180, {100, 50}, {-90, -30}}, {-90, {100, 0}, {10, -80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        LayerView superview(QRectF(0, 0, 500, 500));
        LayerView view(QRectF(10, 20, 100, 50));
        superview.addSubview(&view);
        view.setFrameRotation(c.degrees);
        expectNearPoint(view.convertPoint(c.local, &superview), c.inSuperview);
        expectNearPoint(view.convertPointFromView(c.inSuperview, &superview), c.local);
        // The frame stays the unturned rectangle.
        EXPECT_EQ(view.frame(), QRectF(10, 20, 100, 50));
    }
}

TEST(LayerViewGeometry, CentreRotationKeepsTheCentreAndMovesTheOrigin)
{
    LayerView superview(QRectF(0, 0, 500, 500));
    LayerView view(QRectF(0, 0, 100, 50));
    superview.addSubview(&view);
    view.setFrameCenterRotation(90);
    EXPECT_DOUBLE_EQ(view.frameCenterRotation(), 90);
    EXPECT_DOUBLE_EQ(view.frameRotation(), 90);
    expectNearPoint(view.convertPoint({50, 25}, &superview), {50, 25});
    expectNearPoint(view.frame().topLeft(), {75, -25});

    // Turning again about the centre composes from the current placement.
    view.setFrameCenterRotation(180);
    expectNearPoint(view.convertPoint({50, 25}, &superview), {50, 25});
    expectNearPoint(view.convertPoint({0, 0}, &superview), {100, 50});
}

TEST(LayerViewGeometry, ConversionsBetweenAnyTwoViewsAndTheWindow)
{
    LayerView root(QRectF(0, 0, 1000, 1000));
    LayerView a(QRectF(10, 10, 200, 200));
    LayerView b(QRectF(20, 30, 50, 50));
    LayerView c(QRectF(100, 100, 80, 80));
    root.addSubview(&a);
    a.addSubview(&b);
    root.addSubview(&c);
    c.setBoundsOrigin({5, 5});

    expectNearPoint(b.convertPoint({1, 2}, nullptr), {31, 42});
    expectNearPoint(b.convertPoint({1, 2}, &c), {-64, -53});
    expectNearPoint(c.convertPointFromView({1, 2}, &b), {-64, -53});
    expectNearPoint(b.convertPointFromView({-64, -53}, &c), {1, 2});
    expectNearPoint(b.convertPoint({1, 2}, &b), {1, 2});
    expectNearRect(b.convertRect(QRectF(0, 0, 10, 10), &a), QRectF(20, 30, 10, 10));
    expectNearRect(a.convertRectFromView(QRectF(0, 0, 10, 10), &b), QRectF(20, 30, 10, 10));

    // A turned view converts rectangles to the box around the turned corners.
    b.setFrameRotation(90);
    expectNearRect(b.convertRect(QRectF(0, 0, 10, 20), &a), QRectF(0, 30, 20, 10));
    expectNearRect(a.convertRectFromView(QRectF(0, 0, 10, 20), &b), QRectF(0, 30, 20, 10));
}

TEST(LayerViewGeometry, AnchorKeepsThePositionAndPivotsTheLayerTransform)
{
    LayerView superview(QRectF(0, 0, 500, 500));
    LayerView view(QRectF(100, 100, 200, 50));
    superview.addSubview(&view);
    EXPECT_EQ(view.position(), QPointF(100, 100));

    view.setAnchorPoint({0.5, 0.5});
    EXPECT_EQ(view.position(), QPointF(100, 100));
    EXPECT_EQ(view.frame(), QRectF(0, 75, 200, 50));

    // Moving the layer back by the anchor offset, then turning it about the
    // anchor: the item turns about its own middle, which stays in place.
    view.setAffineTransform(QTransform().translate(100, 25).rotate(90));
    expectNearPoint(view.convertPoint({100, 25}, &superview), {200, 125});
    expectNearPoint(view.convertPoint({0, 0}, &superview), {225, 25});
    expectNearPoint(view.convertPoint({200, 50}, &superview), {175, 225});

    view.setPosition({10, 10});
    EXPECT_EQ(view.frame().topLeft(), QPointF(-90, -15));

    // The view's own geometry takes the layer back.
    view.setFrame(QRectF(100, 100, 200, 50));
    EXPECT_EQ(view.anchorPoint(), QPointF());
    EXPECT_TRUE(view.affineTransform().isIdentity());
    expectNearPoint(view.convertPoint({0, 0}, &superview), {100, 100});
}

TEST(LayerViewGeometry, PositionFollowsTheFrameRotation)
{
    LayerView view(QRectF(10, 10, 100, 50));
    view.setFrameRotation(90);
    view.setAnchorPoint({1, 0});
    // The anchor is the turned bottom-right corner, which does not move.
    expectNearPoint(view.position(), {10, 10});
    expectNearPoint(view.frame().topLeft(), {10, -90});
    expectNearPoint(view.convertPoint({100, 0}, nullptr), {10, 10});
}

TEST(LayerViewGeometry, SublayerTransformMirrorsTheSubviewsOnly)
{
    LayerView content(QRectF(0, 0, 300, 100));
    LayerView child(QRectF(10, 10, 20, 20));
    content.addSubview(&child);
    content.setSublayerTransform(QTransform().translate(300, 0).scale(-1, 1));
    expectNearPoint(child.convertPoint({0, 0}, &content), {290, 10});
    expectNearPoint(child.convertPoint({20, 20}, &content), {270, 30});
    // The view itself is not moved by its own sublayer transform.
    expectNearPoint(content.convertPoint({0, 0}, nullptr), {0, 0});
    // Nor does a frame change drop it.
    content.setFrame(QRectF(0, 0, 300, 100));
    expectNearPoint(child.convertPoint({0, 0}, &content), {290, 10});
    content.setSublayerTransform(QTransform());
    expectNearPoint(child.convertPoint({0, 0}, &content), {10, 10});
}

TEST(LayerViewGeometry, HitTestingFollowsTurnsStackingAndHiding)
{
    LayerView root(QRectF(0, 0, 400, 400));
    LayerView turned(QRectF(100, 100, 100, 20));
    LayerView inner(QRectF(0, 0, 10, 10));
    root.addSubview(&turned);
    turned.addSubview(&inner);
    turned.setFrameRotation(90); // covers x 80..100, y 100..200

    struct Case {
        QPointF point;
        LayerView* expected;
    };
    const Case cases[] = {
        {{90, 150}, &turned},  {{150, 110}, &root}, {{95, 105}, &inner}, {{79.5, 150}, &root},
        {{-1, 10}, nullptr},   {{400, 10}, nullptr}, {{399.5, 0}, &root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        EXPECT_EQ(root.hitTest(c.point), c.expected);
    }

    turned.setHidden(true);
    EXPECT_EQ(root.hitTest({90, 150}), &root);
    turned.setHidden(false);

    // A layer transform that flattens the view leaves nothing to hit.
    turned.setAffineTransform(QTransform().scale(0, 1));
    EXPECT_EQ(root.hitTest({90, 150}), &root);
}

TEST(LayerViewGeometry, StackingOrderDecidesWhichSiblingIsHit)
{
    LayerView root(QRectF(0, 0, 100, 100));
    LayerView back(QRectF(0, 0, 50, 50));
    LayerView front(QRectF(0, 0, 50, 50));
    LayerView middle(QRectF(0, 0, 50, 50));
    root.addSubview(&back);
    root.addSubview(&front);
    EXPECT_EQ(root.hitTest({10, 10}), &front);

    root.addSubview(&middle, LayerView::WindowOrder::Below, &front);
    EXPECT_EQ(root.subviews(), (QList<LayerView*>{&back, &middle, &front}));
    root.addSubview(&back, LayerView::WindowOrder::Above, &front);
    EXPECT_EQ(root.subviews(), (QList<LayerView*>{&middle, &front, &back}));
    EXPECT_EQ(root.hitTest({10, 10}), &back);
    root.addSubview(&back, LayerView::WindowOrder::Below, nullptr);
    EXPECT_EQ(root.subviews(), (QList<LayerView*>{&back, &middle, &front}));
    // Adding again brings a view to the front.
    root.addSubview(&middle);
    EXPECT_EQ(root.subviews(), (QList<LayerView*>{&back, &front, &middle}));
}

TEST(LayerViewGeometry, TreeRefusesCyclesAndSurvivesDestruction)
{
    LayerView root(QRectF(0, 0, 100, 100));
    LayerView child(QRectF(0, 0, 50, 50));
    root.addSubview(&child);
    child.addSubview(&root);
    child.addSubview(&child);
    EXPECT_EQ(root.superview(), nullptr);
    EXPECT_TRUE(child.subviews().isEmpty());

    {
        LayerView grandchild(QRectF(0, 0, 10, 10));
        child.addSubview(&grandchild);
        EXPECT_TRUE(grandchild.isDescendantOf(&root));
    }
    EXPECT_TRUE(child.subviews().isEmpty());

    auto parent = std::make_unique<LayerView>(QRectF(0, 0, 10, 10));
    LayerView orphan(QRectF(0, 0, 5, 5));
    parent->addSubview(&orphan);
    parent.reset();
    EXPECT_EQ(orphan.superview(), nullptr);

    child.removeFromSuperview();
    EXPECT_EQ(child.superview(), nullptr);
    EXPECT_TRUE(root.subviews().isEmpty());
}

TEST(LayerViewGeometry, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    struct Case {
        unsigned mask;
        QRectF expected;
    };
    // Superview 200 x 100 grows to 300 x 160; the child starts at (10, 10, 50, 20).
    const Case cases[] = {
        {LayerView::ViewNotSizable, {10, 10, 50, 20}},
        {LayerView::ViewWidthSizable | LayerView::ViewHeightSizable, {10, 10, 150, 80}},
        {LayerView::ViewMaxYMargin, {10, 10, 50, 20}},
        {LayerView::ViewMinYMargin, {10, 70, 50, 20}},
        {LayerView::ViewMinXMargin | LayerView::ViewMaxXMargin, {60, 10, 50, 20}},
        {LayerView::ViewWidthSizable | LayerView::ViewMaxXMargin, {10, 10, 100, 20}},
        {LayerView::ViewMinXMargin | LayerView::ViewWidthSizable | LayerView::ViewMaxXMargin,
         {10 + 100.0 / 3, 10, 50 + 100.0 / 3, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        LayerView superview(QRectF(0, 0, 200, 100));
        LayerView child(QRectF(10, 10, 50, 20));
        superview.addSubview(&child);
        child.setAutoresizingMask(c.mask);
        superview.setFrameSize({300, 160});
        expectNearRect(child.frame(), c.expected);
    }
}

TEST(LayerViewGeometry, AutoresizingReachesDownTheTreeAndCanBeTurnedOff)
{
    LayerView superview(QRectF(0, 0, 200, 100));
    LayerView child(QRectF(0, 0, 200, 100));
    LayerView grandchild(QRectF(0, 0, 200, 100));
    superview.addSubview(&child);
    child.addSubview(&grandchild);
    child.setAutoresizingMask(LayerView::ViewWidthSizable | LayerView::ViewHeightSizable);
    grandchild.setAutoresizingMask(LayerView::ViewWidthSizable | LayerView::ViewHeightSizable);

    superview.setFrame(QRectF(5, 5, 100, 40));
    EXPECT_EQ(grandchild.frame(), QRectF(0, 0, 100, 40));

    child.setAutoresizesSubviews(false);
    superview.setFrameSize({300, 40});
    EXPECT_EQ(child.frame().size(), QSizeF(300, 40));
    EXPECT_EQ(grandchild.frame().size(), QSizeF(100, 40));

    // Shrinking below zero stops at an empty size.
    superview.setFrameSize({-300, 40});
    EXPECT_EQ(child.frame(), QRectF(0, 0, 0, 40));
}

} // namespace platform
