#include "app/core/WindowMenuSection.h"
#include "app/ui/WindowMenuEntries.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace app {

namespace {

QStringList menuTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

TEST(WindowMenuSectionTest, TheMenuEndsWithTheListedWindowsAndOpensTheChosenOne)
{
    // Windows that live as long as the program (the converter's) may be
    // listed already.
    QStringList listed;
    for (const WindowMenuEntries::Entry& entry : WindowMenuEntries::shared().entries())
        listed << entry.title;
    const QStringList own = {"Minimize", "-"};

    QMenu menu;
    menu.addAction(QStringLiteral("Minimize"));
    menu.addSeparator();
    auto home = std::make_unique<QWidget>();
    WindowMenuEntries::shared().addWindowsItem(home.get(), QStringLiteral("Home"));
    QList<QWidget*> activated;
    WindowMenuSection section(&menu, [&](QWidget* window) { activated << window; });
    EXPECT_EQ(menuTitles(menu), own + listed + QStringList{"Home"});

    auto guide = std::make_unique<QWidget>();
    WindowMenuEntries::shared().addWindowsItem(guide.get(), QStringLiteral("Guide"));
    EXPECT_EQ(menuTitles(menu), own + listed + QStringList({"Home", "Guide"}));
    menu.actions().last()->trigger();
    EXPECT_EQ(activated, QList<QWidget*>{guide.get()});

    // A window that goes leaves the menu; the menu's own items stay.
    guide.reset();
    EXPECT_EQ(menuTitles(menu), own + listed + QStringList{"Home"});
    home.reset();
    EXPECT_EQ(menuTitles(menu), own + listed);
}

} // namespace

} // namespace app
