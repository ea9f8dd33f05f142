#include "app/ui/ClosedAlertWindow.h"

#include "UiTestSupport.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(ClosedAlertWindowRules, TextButtonsAreAtLeast96Wide)
{
    EXPECT_EQ(ClosedAlertWindow::buttonWidthFor(60), 96);
    EXPECT_EQ(ClosedAlertWindow::buttonWidthFor(100), 120);
}

class ClosedAlertWindowTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        QPointer<ClosedAlertWindow> warning = ClosedAlertWindow::window();
        warning->hidden();
        vdtest::waitDeleted(warning);
    }
    // Shows the shared warning and presses one of its buttons.
    QList<int> press(bool tick, QPushButton* (ClosedAlertWindow::*button)() const)
    {
        QList<int> results;
        QPointer<ClosedAlertWindow> warning = ClosedAlertWindow::window();
        warning->setHander([&](int result) { results.append(result); });
        warning->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(warning.data()));
        if (tick)
            vdtest::click(warning->checkBtn());
        EXPECT_EQ(warning->isCheck(), tick);
        vdtest::click((warning->*button)());
        EXPECT_TRUE(vdtest::waitDeleted(warning));
        return results;
    }
};

TEST_F(ClosedAlertWindowTest, ButtonsReportTheirResultsAndATickedBoxKeepsTheChoice)
{
    EXPECT_EQ(press(false, &ClosedAlertWindow::continueBtn), QList<int>{0});
    EXPECT_FALSE(ClosedAlertWindow::didChooseContinue());
    EXPECT_FALSE(ClosedAlertWindow::didChoosePause());

    EXPECT_EQ(press(true, &ClosedAlertWindow::closeBtn), QList<int>{2});
    EXPECT_FALSE(
        platform::UserDefaults::standardUserDefaults().objectForKey("kUseCheckContinueKey").isValid());

    EXPECT_EQ(press(true, &ClosedAlertWindow::cancelBtn), QList<int>{1});
    EXPECT_TRUE(ClosedAlertWindow::didChoosePause());
    EXPECT_FALSE(ClosedAlertWindow::didChooseContinue());

    // A fresh warning starts unticked; ticking and resuming reverses the choice.
    EXPECT_EQ(press(true, &ClosedAlertWindow::continueBtn), QList<int>{0});
    EXPECT_TRUE(ClosedAlertWindow::didChooseContinue());
    EXPECT_FALSE(ClosedAlertWindow::didChoosePause());
}

TEST_F(ClosedAlertWindowTest, ButtonRowAndLook)
{
    ClosedAlertWindow* warning = ClosedAlertWindow::window();
    const QRectF resume = viewFrame(warning->continueBtn());
    const QRectF close = viewFrame(warning->cancelBtn());
    EXPECT_EQ(resume.height(), 32);
    EXPECT_GE(resume.width(), 96);
    EXPECT_EQ(resume.right(), 410); // the edge the layout file gave it
    EXPECT_EQ(close.right(), resume.left() - 12);
    EXPECT_EQ(close.width(), 96);

    ASSERT_TRUE(vdtest::showPassive(warning));
    const QImage image = warning->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(100, 20), HexColors::hex("#29272E")));
    const QPoint dot = warning->closeBtn()->geometry().center();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(dot), HexColors::hex("#FF6157"), 8));
    const QRect button = warning->continueBtn()->geometry();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(button.left() + 3, button.center().y()),
                                  HexColors::accentColor()));
}

TEST_F(ClosedAlertWindowTest, ClosedByItsOwnerItStaysShared)
{
    ClosedAlertWindow* warning = ClosedAlertWindow::window();
    warning->setIsCheck(true);
    warning->show();
    warning->close();
    EXPECT_EQ(ClosedAlertWindow::window(), warning);
    EXPECT_TRUE(warning->isCheck());

    // Another warning shown for the status item hides the shared one
    // without a result.
    int results = 0;
    warning->setHander([&](int) { ++results; });
    QPointer<ClosedAlertWindow> old = warning;
    ClosedAlertWindow* other = ClosedAlertWindow::window();
    EXPECT_EQ(other, warning); // still the shared one
    warning->hidden();
    EXPECT_TRUE(vdtest::waitDeleted(old));
    EXPECT_EQ(results, 0);
    ClosedAlertWindow* fresh = ClosedAlertWindow::window();
    EXPECT_FALSE(fresh->isCheck());
    fresh->showForMenu(nullptr);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(ClosedAlertWindow::window(), fresh);
}

} // namespace

} // namespace app
