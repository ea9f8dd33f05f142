#include "app/ui/DrawAlertWindow.h"
#include "app/ui/HelpAlertWindow.h"

#include "UiTestSupport.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

TEST(HelpAlertWindowRules, CentredWhenThereIsRoomElseTenPointsPastTheNearEdge)
{
    using Side = HelpAlertWindow::Side;
    const QRectF screen(0, 0, 1920, 1050);
    struct Case
    {
        QRectF anchor;
        Side side;
        QPointF origin;
        qreal arrowX;
    };
    const Case cases[] = {
        {{800, 500, 100, 30}, Side::Centred, {700, 400}, 140},
        {{20, 500, 60, 30}, Side::LeftEdge, {10, 400}, 10},
        {{1860, 500, 50, 30}, Side::RightEdge, {1620, 400}, 270},
        {{100, 500, 100, 30}, Side::Centred, {0, 400}, 140}, // exactly half the width to the left
    };
    for (const auto& c : cases) {
        const auto placement = HelpAlertWindow::placementFor(c.anchor, screen, {300, 100}, 20);
        EXPECT_EQ(placement.side, c.side) << c.anchor.x();
        EXPECT_EQ(placement.origin, c.origin) << c.anchor.x();
        EXPECT_EQ(placement.arrowX, c.arrowX) << c.anchor.x();
    }
}

TEST(DrawAlertWindowRules, ArrowSitsUnderTheAnchorCentre)
{
    EXPECT_EQ(DrawAlertWindow::frameForAnchor({100, 500, 40, 20}, {250, 132}), QRectF(95, 368, 250, 132));
}

class TipWindowTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::showPassive(&host)); }
    vdtest::HostWindow host{{500, 200}, {600, 400}};
    QPushButton* anchor = host.addButton(QStringLiteral("Area"), {200, 40, 80, 30});
    QPushButton* elsewhere = host.addButton(QStringLiteral("Other"), {20, 300, 80, 30});
};

TEST_F(TipWindowTest, LinkTipHeightFollowsItsLinkAndAnEmptyMessageKeepsAMinimalWidth)
{
    auto tip = HelpAlertWindow::window();
    EXPECT_TRUE(tip->moreBtn()->isHidden());
    EXPECT_EQ(tip->height(), 75);
    tip->setMoreHander([] {});
    EXPECT_FALSE(tip->moreBtn()->isHidden());
    EXPECT_EQ(tip->height(), 100);
    tip->setMoreHander(nullptr);
    EXPECT_EQ(tip->height(), 75);

    tip->setAlertString(std::nullopt);
    EXPECT_EQ(tip->alertString(), QStringLiteral(" "));
    const int minimal = tip->width();
    tip->setAlertString(QStringLiteral("The recording needs the audio driver."));
    EXPECT_GT(tip->width(), minimal + 100);
    EXPECT_GT(minimal, tip->width() - tip->alertLbl()->width());
}

TEST_F(TipWindowTest, LinkTipRunsItsLinkAndGoesAwayOnAClickElsewhere)
{
    auto tip = HelpAlertWindow::window();
    tip->setAlertString(QStringLiteral("Sound from the computer needs a driver."));
    int links = 0, hides = 0;
    tip->setMoreHander([&] { ++links; });
    tip->setHander([&] { ++hides; });
    tip->showForView(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tip.get()));
    EXPECT_EQ(HelpAlertWindow::currentTip(), tip.get());
    EXPECT_EQ(ChildWindows::parentWindow(tip.get()), &host);
    EXPECT_TRUE(vdtest::waitForFrame(tip.get(), [&](const QRectF& frame) {
        return std::abs(frame.y() + frame.height() - viewRectInScreen(anchor).y()) <= 1;
    }));

    const QImage image = tip->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(3, tip->height() - 4), HexColors::accentColor()));

    vdtest::click(tip->moreBtn());
    EXPECT_EQ(links, 1);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !tip->isVisible(); }, 10000));
    EXPECT_EQ(hides, 1);

    // Shown again, a press elsewhere hides it once the press is handled.
    tip->setHander([&] { ++hides; });
    tip->showForView(anchor);
    int otherClicks = 0;
    QObject::connect(elsewhere, &QPushButton::clicked, [&] { ++otherClicks; });
    vdtest::click(elsewhere);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !tip->isVisible(); }, 10000));
    EXPECT_EQ(hides, 2);
    tip->hidden();
    EXPECT_EQ(hides, 2);
}

TEST_F(TipWindowTest, DrawingTipRecordsItWasShownAndReportsOncePerShowing)
{
    QPointer<DrawAlertWindow> first = DrawAlertWindow::window();
    int firstGone = 0;
    first->setDisapperHandle([&] { ++firstGone; });
    first->showForView(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.data()));
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey("kAlertWindowDraw"));
    EXPECT_TRUE(vdtest::waitForFrame(first, [&](const QRectF& frame) {
        return frame == DrawAlertWindow::frameForAnchor(viewRectInScreen(anchor), QSizeF(first->size()));
    }));

    const QImage image = first->grab().toImage();
    const QRect panel(first->colorBGView()->mapTo(first, QPoint(0, 0)), first->colorBGView()->size());
    EXPECT_TRUE(
        vdtest::sameColor(image.pixelColor(panel.left() + 3, panel.center().y()), HexColors::accentColor()));
    const QRect button(first->knowBGView()->mapTo(first, QPoint(0, 0)), first->knowBGView()->size());
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(button.left() + 2, button.top() + 2), Qt::white));

    // A click inside its panel keeps it.
    vdtest::click(first->contendView(), QPoint(8, 60));
    EXPECT_TRUE(first->isVisible());

    // A second tip replaces the first, which reports once.
    QPointer<DrawAlertWindow> second = DrawAlertWindow::window();
    int secondGone = 0;
    second->setDisapperHandle([&] { ++secondGone; });
    second->showForView(anchor);
    EXPECT_EQ(firstGone, 1);
    if (first)
        first->hidden();
    EXPECT_EQ(firstGone, 1);
    EXPECT_TRUE(vdtest::waitDeleted(first));

    // A click released outside it dismisses it.
    vdtest::click(elsewhere);
    EXPECT_EQ(secondGone, 1);
    EXPECT_TRUE(vdtest::waitDeleted(second));
}

} // namespace

} // namespace app
