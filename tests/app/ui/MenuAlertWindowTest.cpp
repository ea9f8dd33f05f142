#include "app/ui/MenuAlertWindow.h"

#include "UiTestSupport.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace app {

namespace {

TEST(MenuAlertWindowRules, HangsCentredUnderTheStatusItem)
{
    EXPECT_EQ(MenuAlertWindow::frameForAnchor(QRectF(), {280, 50}), QRectF(-140, -50, 280, 50));
    EXPECT_EQ(MenuAlertWindow::frameForAnchor(QRectF(1500, 1056, 24, 24), {200, 50}),
              QRectF(1412, 1006, 200, 50));
    EXPECT_EQ(MenuAlertWindow::sizeForText({0, 0}, {80, 30}), QSizeF(84, 34));
    EXPECT_EQ(MenuAlertWindow::sizeForText({190, 17}, {80, 30}), QSizeF(274, 51));
}

class MenuAlertWindowTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        const QPointer<MenuAlertWindow> tip = MenuAlertWindow::window();
        if (tip) {
            tip->hidden();
            vdtest::waitDeleted(tip);
        }
    }
    static bool flag() { return platform::UserDefaults::standardUserDefaults().boolForKey("ShowMenuAlert"); }
};

TEST_F(MenuAlertWindowTest, ShownOnceThenTheHandlerRunsAtOnce)
{
    int handled = 0;
    QPointer<MenuAlertWindow> tip = MenuAlertWindow::window();
    EXPECT_EQ(tip->alertString(), QStringLiteral("Click here to stop recording"));
    tip->setHander([&] { ++handled; });
    tip->showForMenu(nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_TRUE(flag());
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(MenuAlertWindow::window(), tip.data());
    // Without a status item the tip hangs from the screen's origin.
    EXPECT_TRUE(vdtest::waitForFrame(tip, [&](const QRectF& frame) {
        return std::abs(frame.x() + tip->width() / 2.0) <= 0.5 && frame.y() == -tip->height();
    }));

    const QImage image = tip->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(4, tip->height() / 2 + 3), HexColors::accentColor()));
    const QRect button(tip->closeBtn()->mapTo(tip, QPoint(0, 0)), tip->closeBtn()->size());
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(button.left() + 2, button.center().y()), Qt::white));

    vdtest::click(tip->closeBtn());
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(vdtest::waitDeleted(tip));

    QPointer<MenuAlertWindow> again = MenuAlertWindow::window();
    again->setHander([&] { ++handled; });
    again->showForMenu(nullptr);
    EXPECT_EQ(handled, 2);
    EXPECT_TRUE(vdtest::waitDeleted(again));
}

TEST_F(MenuAlertWindowTest, TimesOutWithItsHandlerButAHiddenTipsTimerNeverFires)
{
    // Read when the first tip's 3 seconds have run out, by a main-queue delay
    // started with them: timers fire in the order they fall due, so the
    // second tip's own, started later, has not come by then however late
    // the test gets to run.
    struct AtTheFirstTipsEnd
    {
        QPointer<MenuAlertWindow> second;
        int secondHandled = 0;
        bool reached = false;
        bool secondShown = false;
        int secondHandledThen = -1;
    };
    const auto state = std::make_shared<AtTheFirstTipsEnd>();
    int firstHandled = 0;
    QPointer<MenuAlertWindow> first = MenuAlertWindow::window();
    first->setHander([&] { ++firstHandled; });
    first->showForMenu(nullptr);
    platform::Dispatch::main()->after(3.1, [state] {
        state->reached = true;
        state->secondShown = state->second && state->second->isVisible();
        state->secondHandledThen = state->secondHandled;
    });
    ASSERT_TRUE(first->isDismissalPending());
    first->hidden();
    EXPECT_EQ(firstHandled, 0);
    EXPECT_TRUE(vdtest::waitDeleted(first));

    // The second tip shows from halfway through the first one's 3 seconds.
    vdtest::spin(1500);
    platform::UserDefaults::standardUserDefaults().setBool(false, "ShowMenuAlert");
    state->second = MenuAlertWindow::window();
    state->second->setHander([state] { ++state->secondHandled; });
    state->second->showForMenu(nullptr);
    // When the first tip's 3 seconds run out, the second tip stays.
    ASSERT_TRUE(vdtest::waitUntil([&] { return state->reached; }, 10000));
    EXPECT_TRUE(state->secondShown);
    EXPECT_EQ(state->secondHandledThen, 0);
    // Its own 3 seconds close it and run its handler.
    EXPECT_TRUE(vdtest::waitDeleted(state->second));
    EXPECT_EQ(state->secondHandled, 1);
    EXPECT_EQ(firstHandled, 0);
}

TEST_F(MenuAlertWindowTest, HiddenWithoutASharedTipLeavesNone)
{
    QPointer<MenuAlertWindow> tip = MenuAlertWindow::window();
    tip->hidden();
    EXPECT_TRUE(vdtest::waitDeleted(tip));
    EXPECT_FALSE(flag());
}

TEST_F(MenuAlertWindowTest, MessageResizesTheTipAroundItsCentre)
{
    MenuAlertWindow* tip = MenuAlertWindow::window();
    const QRectF before = windowFrame(tip);
    const QSizeF chrome(tip->width() - tip->alertLbl()->width(), tip->height() - tip->alertLbl()->height());
    tip->setAlertString(QString());
    EXPECT_EQ(QSizeF(tip->size()), chrome + QSizeF(4, 4));
    EXPECT_NEAR(windowFrame(tip).center().x(), before.center().x(), 1);
    EXPECT_NEAR(windowFrame(tip).center().y(), before.center().y(), 1);
}

} // namespace

} // namespace app
