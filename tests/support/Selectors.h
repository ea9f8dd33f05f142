#pragma once

#include "app/ui/BasePopView.h"
#include "app/ui/PopMenu.h"

#include "support/Widgets.h"

#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace vdtest {

// Picks entry `index` of a selector as a user does: opens its list, brings
// the row into view and clicks it. The selector's window must be shown.
inline void chooseEntry(app::BasePopView* popView, int index)
{
    click(popView->btn());
    ASSERT_TRUE(popView->popMenu());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popView->popMenu()));
    QWidget* row = popView->popMenu()->rowView(index);
    ASSERT_TRUE(row) << "no row " << index;
    if (auto* list = popView->popMenu()->findChild<QScrollArea*>())
        list->ensureWidgetVisible(row, 0, 0);
    click(row);
}

// The same for the entry that reads `entry`.
inline void chooseEntry(app::BasePopView* popView, const QString& entry)
{
    const qsizetype index = popView->items().indexOf(entry);
    ASSERT_GE(index, 0) << "no entry " << entry.toStdString();
    chooseEntry(popView, int(index));
}

} // namespace vdtest
