// The recorder's disk alerts as the screen shows them.

#include "app/recorders/ScreenRecordDiskAlertWindow.h"
#include "app/ui/HexColors.h"

#include "support/Images.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

// Pixels of a part of the window that differ from the alert's background.
int drawnPixelsIn(const QImage& shot, const QRect& part, const QColor& background)
{
    int drawn = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            drawn += vdtest::closeColour(shot.pixelColor(x, y), background, 6) ? 0 : 1;
    }
    return drawn;
}

// Each kind on the screen: the dark box, its message drawn, the accent
// button, and the cancel button only where the alert offers a choice.
TEST(RecorderEndToEndDiskAlerts, EachKindAsTheScreenShowsIt)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const QColor background = HexColors::hex("#36353D");
    const struct
    {
        qint64 kind;
        bool cancelDrawn;
    } cases[] = {{1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::unique_ptr<ScreenRecordDiskAlertWindow> alert(ScreenRecordDiskAlertWindow::window());
        alert->setAttribute(Qt::WA_ShowWithoutActivating);
        alert->showAlert();
        alert->setAlertType(c.kind);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.get()));
        const auto grab = [&] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, alert->x(), alert->y(), alert->width(), alert->height())
                .toImage();
        };
        ASSERT_TRUE(
            vdtest::waitUntil([&] { return vdtest::closeColour(grab().pixelColor(4, 4), background, 3); }));
        const QImage shot = grab();

        const QRect message(alert->subTextLabel()->mapTo(alert.get(), QPoint(0, 0)),
                            alert->subTextLabel()->size());
        EXPECT_GT(drawnPixelsIn(shot, message, background), 200);
        const QRect sure(alert->sureBtn()->mapTo(alert.get(), QPoint(0, 0)), alert->sureBtn()->size());
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(sure.center().x(), sure.top() + 4),
                                        HexColors::accentColor(), 3));
        const QRect cancel(alert->cancelBtn()->mapTo(alert.get(), QPoint(0, 0)), alert->cancelBtn()->size());
        EXPECT_EQ(drawnPixelsIn(shot, cancel, background) > 50, c.cancelDrawn);
    }
}

} // namespace

} // namespace app
