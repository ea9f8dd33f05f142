#include "app/recorders/PickerRules.h"

#include <gtest/gtest.h>

using namespace app;

namespace {

const QSizeF kRulesView(1440, 900);
const QSizeF kSixteenByNine(16, 9);

} // namespace

TEST(PickerRulesTest, CropRectSnapsToDevicePixelsAndLabelsThemInPixels)
{
    const QRectF snapped = PickerRules::roundedToPixels(QRectF(10.3, 0, 100.26, 50), 2);
    EXPECT_EQ(snapped, QRectF(10.5, 0, 100.5, 50));
    EXPECT_EQ(PickerRules::sizeLabelText(snapped, 2), "201x100");
    // Halves go to even; a scale below 1 counts as 1.
    EXPECT_EQ(PickerRules::roundedToPixels(QRectF(0.5, 1.5, 2.5, 3.4), 0.5), QRectF(0, 2, 2, 3));
    EXPECT_EQ(PickerRules::sizeLabelText(QRectF(0, 0, 300, 20), 1), "300x20");
}

TEST(PickerRulesTest, LockSizesFitTheRatioBetweenTwentyAndTheView)
{
    EXPECT_EQ(PickerRules::minSizeForLockScale(kSixteenByNine), QSizeF(36, 20));
    EXPECT_EQ(PickerRules::maxSizeForLockScale(kSixteenByNine, kRulesView), QSizeF(1440, 810));
    EXPECT_EQ(PickerRules::minSizeForLockScale(QSizeF(1, 1)), QSizeF(20, 20));
    EXPECT_EQ(PickerRules::maxSizeForLockScale(QSizeF(3, 4), kRulesView), QSizeF(675, 900));
}

TEST(PickerRulesTest, SizeMenuResizesAboutTheCentreInsideTheView)
{
    const struct
    {
        QRectF crop;
        QSizeF size;
        std::optional<QSizeF> lock;
        QRectF expected;
    } cases[] = {
        // The lower side meets the view's edge and passes its growth upwards.
        {QRectF(1200, 100, 200, 100), QSizeF(1000, 500), std::nullopt, QRectF(440, 0, 1000, 500)},
        {QRectF(100, 100, 200, 100), QSizeF(100, 50), std::nullopt, QRectF(150, 125, 100, 50)},
        {QRectF(100, 100, 200, 100), QSizeF(5, 5000), std::nullopt, QRectF(190, 0, 20, 900)},
        // Locked: the width decides, at most the selection's right edge, unless the
        // width stayed (the height was asked for); the ratio's size is not rounded.
        {QRectF(100, 100, 320, 180), QSizeF(640, 1), kSixteenByNine, QRectF(50, 71.875, 420, 236.25)},
        {QRectF(400, 300, 320, 180), QSizeF(320, 90), kSixteenByNine, QRectF(480, 345, 160, 90)},
        {QRectF(400, 300, 320, 180), QSizeF(10, 10), kSixteenByNine, QRectF(542, 379.875, 36, 20.25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(PickerRules::resizedAboutCentre(c.crop, c.size, kRulesView, c.lock), c.expected);
    }
}

TEST(PickerRulesTest, HandlesMoveTheirEdgesWithinLimits)
{
    const QRectF crop(100, 100, 200, 100);
    const struct
    {
        PickerHandle handle;
        QPointF delta;
        QRectF expected;
    } cases[] = {
        // The left edge stops 20 left of the right edge, and at the view's left edge.
        {PickerHandle::Left, QPointF(500, 0), QRectF(280, 100, 20, 100)},
        {PickerHandle::Left, QPointF(-500, 0), QRectF(0, 100, 300, 100)},
        {PickerHandle::Right, QPointF(5000, 30), QRectF(100, 100, 1340, 100)},
        {PickerHandle::Top, QPointF(30, 2000), QRectF(100, 100, 200, 800)},
        {PickerHandle::Bottom, QPointF(0, 95), QRectF(100, 180, 200, 20)},
        {PickerHandle::LeftTop, QPointF(-10, 10), QRectF(90, 100, 210, 110)},
        {PickerHandle::RightBottom, QPointF(10, -200), QRectF(100, 0, 210, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(PickerRules::resizedRect(c.handle, crop, c.delta, kRulesView, std::nullopt), c.expected);
    }
}

TEST(PickerRulesTest, LockedHandlesKeepTheRatioAndTheOppositeSide)
{
    const QRectF crop(400, 300, 320, 180);
    const struct
    {
        PickerHandle handle;
        QPointF delta;
        QRectF expected;
    } cases[] = {
        // A corner keeps the opposite corner, the smaller factor wins.
        {PickerHandle::RightTop, QPointF(320, 10), QRectF(400, 300, 338, 190)},
        {PickerHandle::LeftBottom, QPointF(-320, -500), QRectF(80, 120, 640, 360)},
        // Shrinking stops at the smallest size of the ratio.
        {PickerHandle::RightBottom, QPointF(-1000, 1000), QRectF(400, 460, 36, 20)},
        // Side handles keep the top edge until the bottom meets the view's edge.
        {PickerHandle::Left, QPointF(-400, 0), QRectF(0, 75, 720, 405)},
        {PickerHandle::Right, QPointF(2000, 0), QRectF(400, 0, 1040, 585)},
        // Top and bottom keep the right edge until the left meets the view's edge.
        {PickerHandle::Top, QPointF(0, 90), QRectF(240, 300, 480, 270)},
        {PickerHandle::Bottom, QPointF(0, -300), QRectF(0, 0, 853, 480)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(PickerRules::resizedRect(c.handle, crop, c.delta, kRulesView, kSixteenByNine), c.expected);
    }
}

TEST(PickerRulesTest, MoveStaysOnTheScreensAndJumpsAThirdPastTheEdge)
{
    const QRectF crop(1000, 100, 300, 200);
    const PickerMinAndMaxX oneScreen{0, 1440};
    const PickerMinAndMaxX twoScreens{0, 2880};

    PickerMoveStep step =
        PickerRules::movedRect(crop, QPointF(500, -500), kRulesView, 0, 1440, oneScreen, 300);
    EXPECT_EQ(step.jump, PickerMoveStep::Jump::None);
    EXPECT_EQ(step.rect, QRectF(1140, 0, 300, 200));

    // With a screen to the right, the rectangle may pass the edge by a third of its width.
    step = PickerRules::movedRect(crop, QPointF(240, 0), kRulesView, 0, 1440, twoScreens, 300);
    EXPECT_EQ(step.jump, PickerMoveStep::Jump::None);
    EXPECT_EQ(step.rect, QRectF(1240, 100, 300, 200));
    step = PickerRules::movedRect(crop, QPointF(241, 0), kRulesView, 0, 1440, twoScreens, 300);
    ASSERT_EQ(step.jump, PickerMoveStep::Jump::ToRight);
    EXPECT_EQ(step.jumpPoint, QPointF(1541, 100));
    EXPECT_EQ(PickerRules::jumpedRect(step, 1920), QRectF(-200, 100, 300, 200));

    // Leftwards onto a screen at negative x.
    step = PickerRules::movedRect(QRectF(10, 100, 300, 200), QPointF(-120, 0), kRulesView, 0, 1440,
                                  PickerMinAndMaxX{-1280, 1440}, 300);
    ASSERT_EQ(step.jump, PickerMoveStep::Jump::ToLeft);
    EXPECT_EQ(step.jumpPoint, QPointF(-110, 100));
    EXPECT_EQ(PickerRules::jumpedRect(step, 1280), QRectF(1180, 100, 300, 200));
}

TEST(PickerRulesTest, DecorationsSitAroundTheSelection)
{
    const QRectF crop(100, 50, 400, 300);
    const auto masks = PickerRules::maskFrames(crop, kRulesView);
    EXPECT_EQ(masks[0], QRectF(0, 0, 1440, 49));
    EXPECT_EQ(masks[1], QRectF(0, 49, 99, 302));
    EXPECT_EQ(masks[2], QRectF(501, 49, 939, 302));
    EXPECT_EQ(masks[3], QRectF(0, 351, 1440, 549));
    // At the view's lower-left corner the hole is not grown past the edge.
    EXPECT_EQ(PickerRules::maskFrames(QRectF(0, 0, 10, 10), kRulesView)[1], QRectF(0, 0, 0, 11));

    EXPECT_EQ(PickerRules::handleFrame(PickerHandle::LeftTop, crop, QSizeF(10, 10)), QRectF(95, 345, 10, 10));
    EXPECT_EQ(PickerRules::handleFrame(PickerHandle::Bottom, crop, QSizeF(10, 10)), QRectF(295, 45, 10, 10));
    EXPECT_EQ(PickerRules::handleFrame(PickerHandle::Move, crop, QSizeF(20, 20)), QRectF(290, 190, 20, 20));

    // The size label sits above the selection when it fits, inside its top otherwise.
    EXPECT_EQ(PickerRules::sizeLabelFrame(crop, kRulesView, QSizeF(90, 22)), QRectF(98, 352, 90, 22));
    EXPECT_EQ(PickerRules::sizeLabelFrame(QRectF(1400, 850, 40, 40), kRulesView, QSizeF(90, 22)),
              QRectF(1350, 870, 90, 22));
}

TEST(PickerRulesTest, WindowTipGoesAboveWhereItFitsElseInsideTheTop)
{
    const qreal oneLine = 400, twoLines = 230;
    const struct
    {
        QRectF crop;
        QRectF expected;
    } cases[] = {
        // Wide enough for one line; 30 below the top leaves room above (30 > 25).
        {QRectF(100, 400, 600, 470), QRectF(300, 870, 400, 25)},
        {QRectF(100, 400, 600, 480), QRectF(300, 855, 400, 25)},
        // Too narrow: two lines, which need more than 40 above.
        {QRectF(100, 400, 300, 470), QRectF(170, 825, 230, 45)},
        {QRectF(100, 400, 300, 400), QRectF(170, 800, 230, 45)},
        // Right-aligned with the selection, never past the view's left edge.
        {QRectF(0, 100, 100, 100), QRectF(0, 200, 230, 45)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(PickerRules::windowTipFrame(c.crop, kRulesView, oneLine, twoLines), c.expected);
    }
}
