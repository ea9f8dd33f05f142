#include "app/home/GeneralSettingWindow.h"

#include "app/recorders/RecorderSurroundings.h"
#include "support/QtPrinters.h"
#include "support/Widgets.h"

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(GeneralSettingWindow, ClosingHidesTheOneWindowAndTellsTheRecorders)
{
    GeneralSettingWindow::install();
    PreferencesPresenter* preferences = RecorderSurroundings::preferences();
    ASSERT_NE(preferences, nullptr);
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    EXPECT_EQ(preferences->preferencesWindow(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preferences"));

    QList<QWidget*> closed;
    preferences->setDisapperHander([&](QWidget* shown) { closed.append(shown); });
    ASSERT_TRUE(vdtest::showPassive(window));
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed, QList<QWidget*>{window});
    EXPECT_EQ(GeneralSettingWindow::window(), window);
    window->setDisapperHander(nullptr);
}

} // namespace

} // namespace app
