#include "app/home/AutoModelAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/ViewGeometry.h"

#include "support/QtPrinters.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(AutoModelAlertWindow, ItsTextSizesTheWindowAboutItsCentre)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    AutoModelAlertWindow* alert = AutoModelAlertWindow::window();
    EXPECT_EQ(AutoModelAlertWindow::window(), alert);
    EXPECT_TRUE(
        alert->alertString().startsWith(QStringLiteral("Recommended while recording meeting/course.")));
    EXPECT_EQ(alert->doneBtn()->text(), QStringLiteral("OK"));

    const QPointF centre = windowFrame(alert).center();
    alert->setAlertString(QStringLiteral("Short."));
    const QSize shortSize = alert->size();
    alert->setAlertString(QStringLiteral("Many words in a row. ").repeated(20));
    const QSize longSize = alert->size();
    EXPECT_GT(longSize.height(), shortSize.height());
    EXPECT_GE(longSize.width(), shortSize.width());
    EXPECT_LE((windowFrame(alert).center() - centre).manhattanLength(), 1.0);

    ASSERT_TRUE(vdtest::showPassive(alert));
    // The text and "OK" lie inside the window and apart.
    const QRect label = alert->alertLbl()->geometry();
    const QRect done = alert->doneBtn()->geometry();
    EXPECT_TRUE(alert->rect().contains(label));
    EXPECT_TRUE(alert->rect().contains(done));
    EXPECT_LE(label.bottom(), done.top());
    EXPECT_EQ(alert->alertLbl()->text(), alert->alertString());
    alert->setAlertString(QString());
    EXPECT_EQ(alert->alertLbl()->text(), QString());
    alert->hidden();
}

TEST(AutoModelAlertWindow, EveryWayOfClosingDetachesAndReleasesIt)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    QWidget parent;
    parent.resize(400, 300);
    ASSERT_TRUE(vdtest::showPassive(&parent));
    const std::function<void(AutoModelAlertWindow*)> closings[] = {
        [](AutoModelAlertWindow* w) { vdtest::click(w->doneBtn()); },
        [](AutoModelAlertWindow* w) { w->hidden(); },
        [](AutoModelAlertWindow* w) { w->close(); },
    };
    for (const auto& closing : closings) {
        QPointer<AutoModelAlertWindow> alert(AutoModelAlertWindow::window());
        ChildWindows::addChildWindow(&parent, alert);
        ASSERT_TRUE(vdtest::showPassive(alert));
        closing(alert);
        EXPECT_TRUE(ChildWindows::childWindows(&parent).isEmpty());
        EXPECT_TRUE(vdtest::waitDeleted(alert));
    }
}

} // namespace

} // namespace app
