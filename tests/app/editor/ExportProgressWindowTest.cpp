#include "app/editor/ExportProgressWindow.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using app::ExportProgressWindow;

class ExportProgressWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = ExportProgressWindow::window();
        window->setCancelHandle(nullptr);
        window->setComplentionHandle(nullptr);
    }
    void TearDown() override
    {
        window->setCancelHandle(nullptr);
        window->hide();
    }

    ExportProgressWindow* window = nullptr;
};

TEST_F(ExportProgressWindowTest, OneWindowServesEveryExport)
{
    EXPECT_EQ(ExportProgressWindow::window(), window);
    EXPECT_EQ(window->titleLabel()->text(), QStringLiteral("Exporting Video..."));
    EXPECT_EQ(window->cancelField()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(window->tb_cancelBtn()->text(), QStringLiteral("Cancel"));
}

TEST_F(ExportProgressWindowTest, TheBarAndPercentageFollowOnTheMainQueue)
{
    ASSERT_EQ(window->progressView()->width(), 300);
    struct Case
    {
        double progress;
        double fill;
        const char* text;
    };
    const Case cases[] = {
        {0.25, 75, "25%"}, {0.5, 150, "50%"}, {0.996, 298.8, "100%"}, {1.0, 300, "100%"}, {0, 0, "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        window->progressLabel()->setText(QStringLiteral("before"));
        window->setProgress(c.progress);
        EXPECT_EQ(window->progress(), c.progress);
        // The views change in a later turn of the main queue, not in the call.
        EXPECT_EQ(window->progressLabel()->text(), QStringLiteral("before"));
        ASSERT_TRUE(vdtest::waitForMainQueue());
        EXPECT_DOUBLE_EQ(window->proWidthConst(), c.fill);
        EXPECT_EQ(window->progressFillView()->width(), qRound(c.fill));
        EXPECT_EQ(window->progressLabel()->text(), QString::fromLatin1(c.text));
    }
}

TEST_F(ExportProgressWindowTest, EitherCancelControlCallsTheHandleThenCloses)
{
    for (QPushButton* control : {window->cancelField(), window->tb_cancelBtn()}) {
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_TRUE(vdtest::showPassive(window));
        QStringList calls;
        window->setCancelHandle([&] { calls << (window->isVisible() ? "cancel while shown" : "cancel hidden"); });
        control->click();
        EXPECT_EQ(calls, QStringList{"cancel while shown"});
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(ExportProgressWindowTest, CancellingWithoutAHandleOnlyCloses)
{
    ASSERT_TRUE(vdtest::showPassive(window));
    bool completed = false;
    window->setComplentionHandle([&] { completed = true; });
    window->cancelBtnClick();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(completed);
}

TEST_F(ExportProgressWindowTest, TheTouchBarOffersOnlyTheCancelItem)
{
    platform::TouchBar& bar = window->makeTouchBar();
    const QList<platform::TouchBarItem*> items = bar.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->identifier(), QStringLiteral("com.vidlark.exporting.cancel"));
    EXPECT_EQ(items[0]->view(), window->touchBarView());
    EXPECT_EQ(bar.itemForIdentifier(QStringLiteral("com.vidlark.export")), nullptr);
    EXPECT_TRUE(window->touchBarView()->isAncestorOf(window->tb_cancelBtn()));
}

TEST_F(ExportProgressWindowTest, TheSheetAtAQuarterShowsAQuarterOfTheBarFilled)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    window->setProgress(0.25);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_TRUE(vdtest::showPassive(window));
    const QImage picture = window->grab().toImage();
    const QWidget* track = window->progressView();
    const QPoint trackOrigin = track->mapTo(window, QPoint(0, track->height() / 2));
    const double scale = picture.devicePixelRatio();
    const auto pixel = [&](int x) { return picture.pixelColor(QPointF(trackOrigin.x() + x, trackOrigin.y()).toPoint() * scale); };
    // Filled in the accent colour up to 75 of 300 points, the bare track after.
    EXPECT_EQ(pixel(30).name(), QStringLiteral("#3b99fc"));
    EXPECT_EQ(pixel(70).name(), QStringLiteral("#3b99fc"));
    EXPECT_EQ(pixel(80).name(), QColor(93, 93, 103).name());
    EXPECT_EQ(pixel(290).name(), QColor(93, 93, 103).name());
    // The panel around it.
    EXPECT_EQ(picture.pixelColor(QPoint(window->width() / 2, 10) * scale).name(), QStringLiteral("#36343d"));
    EXPECT_EQ(window->progressLabel()->text(), QStringLiteral("25%"));
}

} // namespace
