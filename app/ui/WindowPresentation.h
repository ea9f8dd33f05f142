#pragma once

#include <functional>

class QWidget;

namespace app {

// Sheets and modal runs.
//
// A sheet is a window-modal dialog on its parent: it sits centred at the top
// of the parent's window, blocks input to the parent until it ends, and moves
// with it. A modal run blocks the whole application until `stopModal`.
//
// Main thread only.
class WindowPresentation
{
public:
    using SheetCompletion = std::function<void(int returnCode)>;

    // Shows `sheet` on `parent`; `completion` (may be empty) hears the code
    // that `endSheet` passes.
    static void beginSheet(QWidget* parent, QWidget* sheet, SheetCompletion completion = {});
    // Hides the sheet, detaches it and calls its completion. Nothing happens
    // when `sheet` is not a sheet of `parent`.
    static void endSheet(QWidget* parent, QWidget* sheet, int returnCode = 0);
    // The sheet shown on `parent`, or null.
    static QWidget* attachedSheet(const QWidget* parent);

    // Shows `window` application-modal and returns the code of the
    // `stopModal` that ends the run. Runs nest.
    static int runModalForWindow(QWidget* window);
    // Ends the innermost modal run.
    static void stopModal(int code = 0);
    static bool isRunningModal();

    // Closes the window; one that deletes itself on close is deleted even
    // when it was never shown (Qt deletes only windows that were).
    static void closeAndRelease(QWidget* window);
    // Brings a minimised window back; nothing for others or null.
    static void deminiaturize(QWidget* window);
};

} // namespace app
