#include "app/recorders/AlertActionWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "support/Images.h"
#include "support/Widgets.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace app {

namespace {

const QString kActionAlertTwoLines =
    QStringLiteral("iOS device is not detected, please\ncheck AirPlay/USB connection.");

class AlertActionWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::showPassive(&host)); }
    void TearDown() override
    {
        if (QPointer<AlertActionWindow> shown = AlertActionWindow::currentAlert()) {
            shown->hidden();
            EXPECT_TRUE(vdtest::waitDeleted(shown));
        }
    }

    // A notice with a link that counts its goings and link presses, shown
    // under the anchor.
    QPointer<AlertActionWindow> showNotice(int* gone, int* links = nullptr)
    {
        QPointer<AlertActionWindow> notice = AlertActionWindow::window();
        notice->setAlertString(kActionAlertTwoLines);
        notice->setHander([gone] { ++*gone; });
        notice->setMoreHander([links] {
            if (links)
                ++*links;
        });
        notice->showForView(anchor);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(notice.data()));
        return notice;
    }

    vdtest::HostWindow host{{500, 200}, {600, 400}};
    QPushButton* anchor = host.addButton(QStringLiteral("iOS"), {200, 40, 80, 30});
    QPushButton* elsewhere = host.addButton(QStringLiteral("Other"), {20, 300, 80, 30});
};

TEST_F(AlertActionWindowTest, ItsHeightFollowsTheLinkAndItsWidthTheMessage)
{
    std::unique_ptr<AlertActionWindow> notice(AlertActionWindow::window());
    EXPECT_TRUE(notice->moreBtn()->isHidden());
    EXPECT_EQ(notice->height(), 75);
    EXPECT_EQ(notice->moreBtn()->text(), QStringLiteral("Learn More"));
    notice->setMoreHander([] {});
    EXPECT_FALSE(notice->moreBtn()->isHidden());
    EXPECT_EQ(notice->height(), 100);

    notice->setAlertString(std::nullopt);
    EXPECT_EQ(notice->alertString(), QStringLiteral(" "));
    const int blank = notice->width();
    notice->setAlertString(kActionAlertTwoLines);
    EXPECT_EQ(notice->alertLbl()->text(), kActionAlertTwoLines);
    const int twoLines = notice->width();
    EXPECT_GT(twoLines, blank + 150);
    // The longer line sets the width, not the two lines end to end.
    notice->setAlertString(
        QStringLiteral("iOS device is not detected, please check AirPlay/USB connection."));
    EXPECT_GT(notice->width(), twoLines + 100);
    EXPECT_EQ(notice->height(), 100);
}

TEST_F(AlertActionWindowTest, ItHangsBelowTheViewAndGoesAfterThreeSeconds)
{
    int gone = 0;
    QElapsedTimer shown;
    shown.start();
    QPointer<AlertActionWindow> notice = showNotice(&gone);
    EXPECT_EQ(AlertActionWindow::currentAlert(), notice.data());
    EXPECT_EQ(ChildWindows::parentWindow(notice), &host);
    EXPECT_EQ(notice->pWindow(), &host);
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QRectF frame = windowFrame(notice);
        const QRectF view = viewRectInScreen(anchor);
        return std::abs(frame.y() + frame.height() - view.y()) <= 1 &&
               std::abs(frame.center().x() - view.center().x()) <= 1;
    })) << "frame "
        << windowFrame(notice).x() << "," << windowFrame(notice).y();

    // The callout look: the accent panel below the arrow.
    const QImage image = notice->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(4, notice->height() - 5), HexColors::accentColor(), 3));

    ASSERT_TRUE(vdtest::waitUntil([&] { return gone > 0; }, 10000));
    EXPECT_GE(shown.elapsed(), 3000);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(AlertActionWindow::currentAlert(), nullptr);
    EXPECT_TRUE(vdtest::waitDeleted(notice));
    EXPECT_TRUE(ChildWindows::childWindows(&host).isEmpty());
}

TEST_F(AlertActionWindowTest, ANewerNoticeTakesThePlaceOfTheShownOne)
{
    int firstGone = 0, secondGone = 0;
    QPointer<AlertActionWindow> first = showNotice(&firstGone);
    QPointer<AlertActionWindow> second = showNotice(&secondGone);
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(secondGone, 0);
    EXPECT_EQ(AlertActionWindow::currentAlert(), second.data());
    EXPECT_TRUE(vdtest::waitDeleted(first));

    // The caller hides it: it tells once, however often it is asked.
    second->hidden();
    second->hidden();
    EXPECT_EQ(secondGone, 1);
    EXPECT_EQ(AlertActionWindow::currentAlert(), nullptr);
    EXPECT_TRUE(vdtest::waitDeleted(second));
}

TEST_F(AlertActionWindowTest, AClickTakesItAwayButOneOnItsLink)
{
    struct Case
    {
        const char* where;
        std::function<void(AlertActionWindow*)> click;
        bool stays;
        int controlClicks; // the click goes on to what it was for
    };
    const Case cases[] = {
        {"its link", [](AlertActionWindow* notice) { vdtest::click(notice->moreBtn()); }, true, 0},
        {"its message", [](AlertActionWindow* notice) { vdtest::click(notice->alertLbl()); }, false, 0},
        {"a control of the program", [&](AlertActionWindow*) { vdtest::click(elsewhere); }, false, 1},
        {"another program",
         [](AlertActionWindow*) { emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive); }, false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        int gone = 0, links = 0, otherClicks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(elsewhere, &QPushButton::clicked, [&] { ++otherClicks; });
        QPointer<AlertActionWindow> notice = showNotice(&gone, &links);
        c.click(notice);
        EXPECT_EQ(links, c.stays ? 1 : 0);
        EXPECT_EQ(gone, c.stays ? 0 : 1);
        EXPECT_EQ(!notice.isNull() && notice->isVisible(), c.stays);
        EXPECT_EQ(otherClicks, c.controlClicks);
        QObject::disconnect(counting);
        if (notice)
            notice->hidden();
        EXPECT_TRUE(vdtest::waitDeleted(notice));
    }
}

} // namespace

} // namespace app
