#include "app/ui/ButtonTitleColor.h"
#include "app/ui/EmptyWindow.h"
#include "app/ui/WNBaseWindow.h"

#include "UiTestSupport.h"
#include "app/ui/ControlText.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowStyle.h"

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(WNBaseWindowRules, CentredOnTheScreenSizeWithoutClamping)
{
    EXPECT_EQ(WNBaseWindow::contentRectForSize({800, 600}, {1920, 1080}), QRectF(560, 240, 800, 600));
    EXPECT_EQ(WNBaseWindow::contentRectForSize({2000, 1200}, {1920, 1080}), QRectF(-40, -60, 2000, 1200));
}

// A subclass extends the set-up steps, calling the base first.
class GuideWindow : public WNBaseWindow
{
public:
    int defaults = 0;
    int subviews = 0;

protected:
    void initDefaultValue() override
    {
        WNBaseWindow::initDefaultValue();
        setWindowTitle(QStringLiteral("Guide"));
        ++defaults;
    }
    void initSubViews() override
    {
        WNBaseWindow::initSubViews();
        ++subviews;
    }
};

TEST(WNBaseWindowTest, BuildsTheRequestedClassWithAFillingContentView)
{
    auto window = WNBaseWindow::windowWithSize<GuideWindow>({400, 300});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Guide"));
    EXPECT_EQ(window->defaults, 1);
    EXPECT_EQ(window->subviews, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(styleMask(window.get()), StyleMask{});
    EXPECT_TRUE(window->myContentView()->isFlipped());

    window->setFrame(QRectF(100, 100, 500, 320), false);
    EXPECT_EQ(window->myContentView()->geometry(), window->rect());
    EXPECT_EQ(window->size(), QSize(500, 320));

    window->showInPosition(QPointF(0, 0));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(
        vdtest::waitForFrame(window.get(), [](const QRectF& f) { return f.topLeft() == QPointF(100, 100); }));
    window->showInPosition(QPointF(0, 5));
    EXPECT_TRUE(
        vdtest::waitForFrame(window.get(), [](const QRectF& f) { return f.topLeft() == QPointF(0, 5); }));

    // Closed, it can be shown again.
    window->hideIsClose(true);
    EXPECT_FALSE(window->isVisible());
    window->showInFitPosition();
    EXPECT_TRUE(window->isVisible());
    window->close();
}

// A window that follows the desktop it is on.
class DesktopFollowingWindow : public WNBaseWindow
{
public:
    int switches = 0;

protected:
    void workspaceActiveSpaceDidChange() override { ++switches; }
};

// Switching to another virtual desktop reaches the windows that added their
// observers, each once, and no longer once they removed them.
TEST(WNBaseWindowTest, ObserversHearTheUserSwitchDesktops)
{
    if (!vdtest::hasDisplay() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs the X display and xdotool";
    const auto switchDesktop = [](int desktop) {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QString::number(desktop)}) == 0;
    };
    auto leaving = WNBaseWindow::windowWithSize<DesktopFollowingWindow>({200, 100});
    auto staying = WNBaseWindow::windowWithSize<DesktopFollowingWindow>({200, 100});
    leaving->addObservers();
    staying->addObservers();
    staying->addObservers(); // registers once

    ASSERT_TRUE(switchDesktop(1));
    ASSERT_TRUE(vdtest::waitUntil([&] { return leaving->switches == 1 && staying->switches == 1; }, 5000));

    leaving->removeObservers();
    ASSERT_TRUE(switchDesktop(0));
    ASSERT_TRUE(vdtest::waitUntil([&] { return staying->switches == 2; }, 5000));
    EXPECT_EQ(leaving->switches, 1);
    EXPECT_EQ(staying->switches, 2);
}

TEST(EmptyWindowTest, EachCallMakesANewFaintWindow)
{
    auto first = EmptyWindow::emptyWindow();
    auto second = EmptyWindow::emptyWindow();
    EXPECT_NE(first.get(), second.get());
    first->resize(100, 80);
    first->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
    const QColor pixel = first->grab().toImage().pixelColor(50, 40);
    EXPECT_NEAR(pixel.alphaF(), 0.1, 0.02);
    EXPECT_EQ(pixel.red(), 255);
}

TEST(ButtonTitleColorTest, TitleDrawsInItsColourOrBlack)
{
    QPushButton button(QStringLiteral("Export"));
    EXPECT_FALSE(titleColor(&button));
    setTitleColor(&button, QColor(Qt::red));
    EXPECT_EQ(titleColor(&button), QColor(Qt::red));
    ASSERT_TRUE(attributedTitle(&button));
    EXPECT_EQ(attributedTitle(&button)->string(), QStringLiteral("Export"));
    EXPECT_EQ(attributedTitle(&button)->attributesAt(0).foregroundColor, QColor(Qt::red));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::red));

    setTitleColor(&button, std::nullopt);
    EXPECT_EQ(attributedTitle(&button)->attributesAt(0).foregroundColor, QColor(Qt::black));
    xr_setTitle(&button, std::nullopt);
    EXPECT_EQ(button.text(), QString());
    EXPECT_TRUE(attributedTitle(&button)->isEmpty());
}

} // namespace

} // namespace app
