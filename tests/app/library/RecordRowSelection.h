#pragma once

#include "app/library/RecordFileWindow.h"
#include "support/QtApp.h"

#include <QItemSelectionModel>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace app {

// Selects exactly these rows of the recordings list and waits until the
// window reports their files as its selection, in any order.
inline void selectRecordRows(RecordFileWindow* window, const QList<int>& rows)
{
    QTableWidget* table = window->tableView();
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    RecordFileList expected;
    for (int row : rows)
        expected << window->cellAtRow(row)->fileData();
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            const RecordFileList selected = window->selectedFilesArr();
            return selected.size() == expected.size()
                   && std::all_of(expected.cbegin(), expected.cend(),
                                  [&](const RecordFilePtr& file) { return selected.contains(file); });
        },
        10000));
}

} // namespace app
