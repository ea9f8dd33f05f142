#include "app/recorders/PIPOperateAlertWindow.h"

#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

class PIPOperateAlertWindowTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        PIPOperateAlertWindow::setDisplayCountSource([this] { return displays; });
    }
    void TearDown() override
    {
        if (const QPointer<PIPOperateAlertWindow> tip = PIPOperateAlertWindow::sharedWindow()) {
            tip->hidden();
            vdtest::waitDeleted(tip);
        }
        PIPOperateAlertWindow::setDisplayCountSource(nullptr);
    }
    static bool shownFlag()
    {
        return platform::UserDefaults::standardUserDefaults().boolForKey(
            PIPOperateAlertWindow::kShowPIPOperateAlertKey);
    }
    // A tip shown with its bottom edge centred on `point`; null when it did not show.
    QPointer<PIPOperateAlertWindow> showTip(const QPointF& point)
    {
        QPointer<PIPOperateAlertWindow> tip = PIPOperateAlertWindow::window();
        tip->setHander([this] { ++handled; });
        tip->showAtPoint(point);
        if (!tip || !tip->isVisible())
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tip));
        return tip;
    }

    int displays = 1;
    int handled = 0;
};

TEST_F(PIPOperateAlertWindowTest, ShowsOnceAboveThePointAndThenOnlyCallsItsHandler)
{
    const QPointF point(600, 400);
    QPointer<PIPOperateAlertWindow> tip = showTip(point);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->alertLbl()->text(), QStringLiteral("You can move or zoom the window"));
    EXPECT_EQ(tip->closeBtn()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(shownFlag());
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(PIPOperateAlertWindow::sharedWindow(), tip.data());
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QRectF frame = windowFrame(tip);
        return std::abs(frame.center().x() - point.x()) <= 0.5 && frame.y() == point.y();
    }));

    // As it shows: the accent panel, the white button, the arrow under the
    // panel's middle and clear beside it.
    const QImage shot = tip->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(4, 20), HexColors::accentColor(), 3));
    const QRect button(tip->closeBtn()->mapTo(tip, QPoint(0, 0)), tip->closeBtn()->size());
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(button.left() + 2, button.center().y()), Qt::white, 3));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(shot.width() / 2, shot.height() - 6),
                                    HexColors::accentColor(), 3));
    EXPECT_EQ(shot.pixelColor(4, shot.height() - 2).alpha(), 0);

    // A second offer while it shows: only the handler, and the tip is gone.
    QPointer<PIPOperateAlertWindow> again = showTip(point);
    EXPECT_FALSE(again);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(vdtest::waitDeleted(tip));
    EXPECT_EQ(PIPOperateAlertWindow::sharedWindow(), nullptr);
}

TEST_F(PIPOperateAlertWindowTest, WithTwoDisplaysItWaitsForALaterSingleDisplayUse)
{
    displays = 2;
    QPointer<PIPOperateAlertWindow> unseen = PIPOperateAlertWindow::window();
    EXPECT_FALSE(showTip(QPointF(600, 400)));
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(shownFlag());
    EXPECT_TRUE(vdtest::waitDeleted(unseen));

    displays = 1;
    EXPECT_TRUE(showTip(QPointF(600, 400)));
    EXPECT_TRUE(shownFlag());
    EXPECT_EQ(handled, 1);
}

TEST_F(PIPOperateAlertWindowTest, AnyClickClosesIt)
{
    vdtest::HostWindow other(QPoint(100, 100), QSize(300, 200));
    QPushButton* elsewhere = other.addButton(QStringLiteral("elsewhere"), QRect(20, 20, 100, 30));
    ASSERT_TRUE(vdtest::showPassive(&other));
    struct Case
    {
        const char* where;
        std::function<void(PIPOperateAlertWindow*)> click;
        int handlerCalls;
    };
    const Case cases[] = {
        {"OK", [](PIPOperateAlertWindow* tip) { vdtest::click(tip->closeBtn()); }, 1},
        {"the tip's text", [](PIPOperateAlertWindow* tip) { vdtest::click(tip->alertLbl()); }, 0},
        {"another window of the program", [&](PIPOperateAlertWindow*) { vdtest::click(elsewhere); }, 0},
        {"another program",
         [](PIPOperateAlertWindow*) { emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        platform::UserDefaults::standardUserDefaults().setBool(
            false, PIPOperateAlertWindow::kShowPIPOperateAlertKey);
        handled = 0;
        QPointer<PIPOperateAlertWindow> tip = showTip(QPointF(900, 700));
        ASSERT_TRUE(tip);
        c.click(tip);
        EXPECT_TRUE(vdtest::waitDeleted(tip));
        EXPECT_EQ(handled, c.handlerCalls);
        EXPECT_EQ(PIPOperateAlertWindow::sharedWindow(), nullptr);
    }
}

TEST_F(PIPOperateAlertWindowTest, LongerTextGrowsTheTipAboutItsCentreKeepingTheMargins)
{
    QPointer<PIPOperateAlertWindow> tip = showTip(QPointF(800, 500));
    ASSERT_TRUE(tip);
    ASSERT_TRUE(vdtest::waitUntil([&] { return windowFrame(tip).y() == 500; }));
    const QRectF before = windowFrame(tip);
    const QRect label = tip->alertLbl()->geometry();
    const QSize roomAround = tip->size() - label.size();
    const int buttonRight = tip->width() - tip->closeBtn()->geometry().right();

    tip->setAlertString(
        QStringLiteral("You can move the camera picture anywhere in the area, and zoom it from "
                       "any of its corners"));
    const QRectF after = windowFrame(tip);
    EXPECT_GT(after.height(), before.height() + 10);
    EXPECT_NEAR(after.center().x(), before.center().x(), 1);
    EXPECT_NEAR(after.center().y(), before.center().y(), 1);
    EXPECT_EQ(tip->size() - tip->alertLbl()->size(), roomAround);
    EXPECT_EQ(tip->alertLbl()->pos(), label.topLeft());
    EXPECT_EQ(tip->width() - tip->closeBtn()->geometry().right(), buttonRight);
    EXPECT_GT(tip->closeBtn()->y(), tip->alertLbl()->geometry().bottom());
}

} // namespace

} // namespace app
