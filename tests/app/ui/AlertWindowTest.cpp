#include "app/ui/AlertWindow.h"

#include "UiTestSupport.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "support/QtApp.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

TEST(AlertWindowLayout, TextsStackFromThePanelTop)
{
    const auto bare = AlertWindow::layoutFor({260, 110}, std::nullopt, std::nullopt, 32);
    EXPECT_FALSE(bare.title);
    EXPECT_FALSE(bare.message);
    EXPECT_EQ(bare.windowSize, QSizeF(32, 32 + 48));

    const auto both = AlertWindow::layoutFor({260, 110}, QSizeF(120, 18), QSizeF(200, 34), 32);
    EXPECT_EQ(both.title, QRectF(16, 77, 228, 18));
    EXPECT_EQ(both.message, QRectF(16, 38, 228, 34));
    EXPECT_EQ(both.windowSize, QSizeF(232, 142));

    const auto messageOnly = AlertWindow::layoutFor({260, 110}, std::nullopt, QSizeF(90, 17), 30);
    EXPECT_EQ(messageOnly.message, QRectF(16, 78, 228, 17));
    EXPECT_EQ(messageOnly.windowSize, QSizeF(122, 30 + 15 + 22 + 33));
}

TEST(AlertWindowLayout, BelowWhenItFitsElseAboveWithTheArrowDown)
{
    const QRectF screen(0, 0, 1920, 1050);
    const QSizeF size(200, 100);
    const QSizeF arrow(20, 14);
    const auto below = AlertWindow::placementFor({500, 500, 100, 30}, screen, size, arrow);
    EXPECT_TRUE(below.below);
    EXPECT_EQ(below.origin, QPointF(450, 400));
    EXPECT_EQ(below.arrow, QRectF(90, 90, 20, 14));
    EXPECT_EQ(below.content, QRectF(0, 3, 200, 90));

    const auto above = AlertWindow::placementFor({500, 50, 100, 30}, screen, size, arrow);
    EXPECT_FALSE(above.below);
    EXPECT_EQ(above.origin, QPointF(450, 50 + 24 + 30));
    EXPECT_EQ(above.arrow, QRectF(90, -4, 20, 14));
    EXPECT_EQ(above.content, QRectF(0, 7, 200, 90));

    // Exactly equal leaves no room below.
    EXPECT_FALSE(AlertWindow::placementFor({500, 100, 100, 30}, screen, size, arrow).below);
    EXPECT_TRUE(AlertWindow::placementFor({500, 100.5, 100, 30}, screen, size, arrow).below);
}

TEST(AlertWindowLayout, ButtonIsAtLeastFortyWide)
{
    EXPECT_EQ(AlertWindow::buttonWidthFor(27), 40);
    EXPECT_EQ(AlertWindow::buttonWidthFor(50), 62);
}

class AlertWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::showPassive(&host)); }
    void TearDown() override
    {
        for (auto& alert : made)
            delete alert.data();
    }
    AlertWindow* make(QList<bool>* reports)
    {
        AlertWindow* alert = AlertWindow::window();
        made.append(alert);
        alert->setTitleString(QStringLiteral("Test your audio"));
        alert->setAlertString(QStringLiteral("Check the microphone before you record."));
        alert->setDoneBtnTitle(QStringLiteral("Test"));
        alert->setHander([reports](bool pressed) { reports->append(pressed); });
        return alert;
    }
    vdtest::HostWindow host{{600, 300}, {500, 300}};
    QPushButton* anchor = host.addButton(QStringLiteral("Audio"), {200, 100, 100, 30});
    QList<QPointer<AlertWindow>> made;
};

TEST_F(AlertWindowTest, ButtonReportsYesOnceAndTheCalloutGoesAway)
{
    QList<bool> reports;
    QPointer<AlertWindow> alert = make(&reports);
    alert->setEnabledAutoHidden(false);
    alert->showForView(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.data()));
    EXPECT_EQ(AlertWindow::currentAlert(), alert.data());
    EXPECT_EQ(alert->pWindow(), &host);
    EXPECT_EQ(ChildWindows::parentWindow(alert), &host);
    // Hanging below the button, centred on it, once the window manager has
    // reported where it framed the window.
    const QRectF anchorRect = viewRectInScreen(anchor);
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            const QRectF frame = windowFrame(alert);
            return std::abs(frame.y() + frame.height() - anchorRect.y()) <= 1 &&
                   std::abs(frame.center().x() - anchorRect.center().x()) <= 1;
        },
        10000))
        << "callout frame bottom " << windowFrame(alert).bottom() << ", centre x "
        << windowFrame(alert).center().x();

    const QImage image = alert->grab().toImage();
    const QRect panel = alert->contentCV()->geometry();
    EXPECT_TRUE(
        vdtest::sameColor(image.pixelColor(panel.left() + 3, panel.center().y()), HexColors::accentColor()));
    const QRect button(alert->moreBtn()->mapTo(alert, QPoint(0, 0)), alert->moreBtn()->size());
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(button.left() + 2, button.center().y()), Qt::white));

    vdtest::click(alert->moreBtn());
    EXPECT_EQ(reports, QList<bool>{true});
    EXPECT_TRUE(vdtest::waitDeleted(alert));
    EXPECT_EQ(AlertWindow::currentAlert(), nullptr);
}

TEST_F(AlertWindowTest, ANewCalloutDismissesTheShownOneWithNo)
{
    QList<bool> first, second;
    AlertWindow* one = make(&first);
    AlertWindow* two = make(&second);
    one->setEnabledAutoHidden(false);
    two->setEnabledAutoHidden(false);
    one->showForView(anchor);
    two->showForView(anchor);
    EXPECT_EQ(first, QList<bool>{false});
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(AlertWindow::currentAlert(), two);
    two->hiddenWithNoResponse();
    EXPECT_TRUE(second.isEmpty());
}

TEST_F(AlertWindowTest, HidesItselfAfterItsIntervalUnlessTurnedOff)
{
    QList<bool> timed, kept;
    AlertWindow* staying = make(&kept);
    staying->setAutoHiddenTimeInterval(1);
    staying->setEnabledAutoHidden(false);
    staying->showForView(anchor);
    vdtest::spin(1300); // beyond its interval: nothing marks a hiding that does not come
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_TRUE(staying->isVisible());

    QPointer<AlertWindow> leaving = make(&timed);
    leaving->setAutoHiddenTimeInterval(1);
    leaving->showForView(anchor);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !timed.isEmpty(); }));
    EXPECT_EQ(timed, QList<bool>{false});
}

TEST_F(AlertWindowTest, EmptyTitleStillShowsItsLabelAndAnUntitledOneHidesIt)
{
    AlertWindow* untitled = AlertWindow::window();
    made.append(untitled);
    untitled->setAlertString(QStringLiteral("Only a message"));
    EXPECT_TRUE(untitled->titleLbl()->isHidden());
    untitled->setTitleString(std::nullopt);
    EXPECT_FALSE(untitled->titleLbl()->isHidden());
    EXPECT_EQ(untitled->titleString(), QString());
    untitled->setAlertString(std::nullopt);
    EXPECT_EQ(untitled->alertString(), QStringLiteral(" "));
}

TEST_F(AlertWindowTest, NoRoomBelowPutsItAboveWithTheArrowTurned)
{
    // A view at the bottom edge of the screen.
    const QRectF area = visibleFrameOfScreen(&host);
    setWindowFrame(&host, QRectF(600, area.y() + 5, 500, 200));
    anchor->setGeometry(200, 150, 100, 30);
    QList<bool> reports;
    AlertWindow* alert = make(&reports);
    alert->setEnabledAutoHidden(false);
    alert->showForView(anchor);
    const qreal raisedTop = viewRectInScreen(anchor).y() + 24 + 30;
    EXPECT_TRUE(vdtest::waitUntil([&] { return std::abs(windowFrame(alert).y() - raisedTop) <= 1; }, 10000))
        << "callout frame y " << windowFrame(alert).y();
    EXPECT_EQ(viewFrame(alert->markIV()).y(), -4);
}

} // namespace

} // namespace app
