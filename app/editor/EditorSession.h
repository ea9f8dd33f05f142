#pragma once

#include <QString>

class QWidget;

namespace app {

// What giving way and closing ask of an open editor, so that their rules
// run on any editor, a stand-in one included. The editor window is the one
// the program has.
//
// Main thread only.
class EditorSession
{
public:
    virtual ~EditorSession() = default;

    // The window the editor's sheets go on; also what tells whether the
    // editor still exists (a guard on it empties when it goes).
    virtual QWidget* sheetWindow() = 0;
    virtual bool isShownOrMiniaturized() const = 0;
    // De-miniaturised, shown and key.
    virtual void bringForward() = 0;
    // The folder of the bound project; empty without one.
    virtual QString projectPath() const = 0;
    // Whether discarding the project deletes its folder: the editor made it
    // for a media file (rather than opening a saved one) and the user never
    // saved it.
    virtual bool discardDeletesProject() const = 0;
    // Whether the project changed since it was opened or last saved:
    // closing it, or opening another in its place, then asks first.
    virtual bool hasUnsavedWork() const = 0;
    // Writes the project folder now; the project counts as saved by the user.
    virtual void saveProject() = 0;
    // The two tear-downs: without and with saving; each closes the window.
    virtual void closeProject() = 0;
    virtual void saveAndClose() = 0;
    // After a tear-down without saving, of a folder that stays: puts its
    // record back as the user last saved it, or as it was opened.
    virtual void discardChanges() = 0;
    virtual void removeFromWindowMenu() = 0;
    // What follows every close: out of the slot and the Window menu, the
    // close handle once, and the status notice 0.3 s later.
    virtual void releaseWindow() = 0;
};

} // namespace app
