#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace app {

// The save panel of an export: the program's own (non-native) file dialog
// as a sheet on `window`, titled `title`, opening in `folder` with `name` in
// its name field, limited to `nameFilter` (a name without an extension gets
// `suffix`), with `accessory` (may be null) under the file list. It allows
// new folders, and asks before it lets the user pick a file that exists.
//
// The panel deletes itself once closed; the caller listens to
// QFileDialog::fileSelected. Main thread only.
QFileDialog* openExportSavePanel(QWidget* window, const QString& title, const QString& folder,
                                 const QString& name, const QString& nameFilter, const QString& suffix,
                                 QWidget* accessory = nullptr);

// Puts `accessory` under the file list of a non-native `panel`, which owns
// it from then on.
void addPanelAccessory(QFileDialog* panel, QWidget* accessory);

} // namespace app
