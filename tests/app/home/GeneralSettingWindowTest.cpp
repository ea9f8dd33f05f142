#include "app/home/GeneralSettingWindowFixture.h"

#include "app/home/GeneralSettingMenu.h"
#include "app/home/GeneralSettingMenuItem.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/WindowLevel.h"
#include "support/QtPrinters.h"

#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace app {

namespace {

class GeneralSettingShell : public GeneralSettingWindowFixture
{
protected:
    // The page switches keep the window's top edge: it stands where its
    // tallest page fits on the screen, wherever an earlier test left it.
    void SetUp() override
    {
        GeneralSettingWindowFixture::SetUp();
        if (window)
            window->move(100, 60);
    }

    QList<QWidget*> pages() const
    {
        return {part("generalSettingView"), part("shortCutSettingView"), part("recordSetSettingView")};
    }

    int barHeight() const { return part("menuView")->height(); }

    // Waits until the window stands at `height`, then checks that it kept
    // its top edge and width and shows exactly the page `type`.
    void expectPageFrame(int type, const QRect& before)
    {
        const int height = barHeight() + pages()[type]->height();
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->geometry().height() == height; }))
            << window->geometry().height() << " for " << height;
        EXPECT_EQ(window->geometry().top(), before.top());
        EXPECT_EQ(window->geometry().left(), before.left());
        EXPECT_EQ(window->geometry().width(), before.width());
        EXPECT_EQ(window->type(), type);
        EXPECT_EQ(part<GeneralSettingMenu>("settingMenu")->type(), type);
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(pages()[page]->isHidden(), page != type) << "page " << page;
    }
};

TEST_F(GeneralSettingShell, PageSwitchesKeepTheTopEdgeAndWidth)
{
    ASSERT_TRUE(showWindow());
    // The pages differ in height, so each switch resizes the window.
    ASSERT_NE(pages()[0]->height(), pages()[1]->height());
    ASSERT_NE(pages()[1]->height(), pages()[2]->height());
    for (const bool animated : {false, true}) {
        for (const int type : {1, 2, 0, 2}) {
            SCOPED_TRACE(testing::Message() << "page " << type << (animated ? " animated" : " at once"));
            const QRect before = window->geometry();
            window->setType(type, animated);
            if (!animated) {
                EXPECT_EQ(window->geometry().height(), barHeight() + pages()[type]->height());
            }
            expectPageFrame(type, before);
        }
    }
    // A hidden window takes its new frame too.
    window->hide();
    const QRect hidden = window->geometry();
    window->setType(1, true);
    EXPECT_EQ(window->geometry(), QRect(hidden.topLeft(), QSize(hidden.width(), barHeight() + pages()[1]->height())));
}

TEST_F(GeneralSettingShell, ClickingTheBarSwitchesPagesAlsoTheShownOne)
{
    ASSERT_TRUE(showWindow());
    const QList<GeneralSettingMenuItem*> items = part<GeneralSettingMenu>("settingMenu")->itemViews();
    for (const int type : {2, 2, 1, 0}) {
        SCOPED_TRACE(type);
        const QRect before = window->geometry();
        vdtest::click(items[type]);
        // The bar's switches are animated: the window is not there at once.
        const int target = barHeight() + pages()[type]->height();
        if (target != before.height()) {
            EXPECT_NE(window->geometry().height(), target);
        }
        expectPageFrame(type, before);
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ(items[item]->selected(), item == type);
    }
}

TEST_F(GeneralSettingShell, TheBarShowsThreePagesSideBySideAndHidesTheOtherSlots)
{
    GeneralSettingMenu menu;
    const QList<GeneralSettingMenuItem*> items = menu.itemViews();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0]->title(), QStringLiteral("General"));
    EXPECT_EQ(items[1]->title(), QStringLiteral("Shortcuts"));
    EXPECT_EQ(items[2]->title(), QStringLiteral("Recording Settings"));
    EXPECT_EQ(items[2]->imageName(), QStringLiteral("set_ic_recordset.pdf"));
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(items[index]->isHidden(), index >= 3);
        if (index < 3) {
            EXPECT_GE(items[index]->width(), GeneralSettingMenuItem::kMinimumWidth);
        }
        if (index > 0) {
            EXPECT_EQ(items[index]->x(), items[index - 1]->geometry().right() + 1);
        }
    }
    // A long title widens its item beyond the minimum and pushes the next one.
    menu.setItemsInfo({QVariantMap{{kSettingMenuTitleKey, QStringLiteral("A rather long page title")}},
                       QVariantMap{{kSettingMenuTitleKey, QStringLiteral("A")}}});
    EXPECT_GT(items[0]->width(), GeneralSettingMenuItem::kMinimumWidth);
    EXPECT_EQ(items[1]->width(), GeneralSettingMenuItem::kMinimumWidth);
    EXPECT_EQ(items[1]->x(), items[0]->geometry().right() + 1);
    EXPECT_TRUE(items[2]->isHidden());

    QList<int> picked;
    menu.setHander([&](GeneralSettingMenu* from, int type) {
        EXPECT_EQ(from, &menu);
        picked << type;
    });
    items[1]->findChild<QPushButton*>(QStringLiteral("menuItemBtn"))->click();
    EXPECT_EQ(picked, QList<int>{1});
    EXPECT_EQ(menu.type(), 1);
    EXPECT_TRUE(items[1]->selected());
    EXPECT_TRUE(layerOf(items[1]).background.has_value());
    EXPECT_FALSE(layerOf(items[0]).background.has_value());
}

TEST_F(GeneralSettingShell, ClosingHidesTheOneWindowAndCallsTheHandlerOncePerClose)
{
    GeneralSettingWindow::install();
    PreferencesPresenter* preferences = RecorderSurroundings::preferences();
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->preferencesWindow(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preferences"));

    // Without a handler closing only hides.
    ASSERT_TRUE(showWindow());
    window->setType(GeneralSettingWindow::RecordingPage);
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());

    QList<QWidget*> closed;
    preferences->setDisapperHander([&](QWidget* shown) { closed.append(shown); });
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(showWindow());
        // As the title bar's close button does.
        window->windowHandle()->close();
        EXPECT_TRUE(vdtest::waitUntil([&] { return !window->isVisible(); }));
        EXPECT_EQ(closed.size(), round);
    }
    EXPECT_EQ(closed.first(), window);
    EXPECT_EQ(GeneralSettingWindow::window(), window);
    // Reopened, it shows the page it showed.
    EXPECT_EQ(window->type(), GeneralSettingWindow::RecordingPage);
}

TEST_F(GeneralSettingShell, TheScreenRecorderRaisesItAndGetsItsLevelsBackOnClose)
{
    GeneralSettingWindow::install();
    ScreenRecorderWindow::setFreeDiskSpaceSource([] { return qint64(-1); });
    const std::unique_ptr<ScreenRecorderWindow> recorder(ScreenRecorderWindow::window());
    setWindowLevel(recorder.get(), kMainMenuWindowLevel);
    auto* settings = recorder->settingWindow()->findChild<QPushButton*>(QStringLiteral("gobleSettingBtn"));
    ASSERT_NE(settings, nullptr);
    window->setAttribute(Qt::WA_ShowWithoutActivating);

    settings->click();
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(windowLevel(window), kMainMenuWindowLevel);
    EXPECT_EQ(windowLevel(recorder.get()), kModalPanelWindowLevel);

    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(windowLevel(window), kNormalWindowLevel);
    EXPECT_EQ(windowLevel(recorder.get()), kMainMenuWindowLevel);
    EXPECT_FALSE(window->disapperHander());
    ScreenRecorderWindow::setFreeDiskSpaceSource(nullptr);
}

} // namespace

} // namespace app
