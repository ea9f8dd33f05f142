#pragma once

#include <QtGlobal>

#include <functional>

namespace app {

class EditorAlerts;
class EditorSession;

// How an editor ends: the close decision of its window, the save prompt
// with its three answers, the saved-file tip and File > Save's note.
//
// A project changed since it was opened or last saved is never closed
// without asking; an unchanged one closes at once. "Save" writes the project
// when it is pressed; the tip that may follow only informs, so quitting
// while it shows loses nothing. Discarding a project made for a media file
// deletes its folder unless the user saved it; any other keeps its folder as
// last saved.
//
// Delayed steps hold the editor weakly (through its sheet window) and do
// nothing once it is gone; they keep no reference to this object, which may
// go once a call returns. Main thread only.
class EditorClosing
{
public:
    // Codes of the prompt's buttons.
    enum Answer : qint64 { SaveAnswer = 0, CancelAnswer = 1, DiscardAnswer = 2 };
    static constexpr double kTipDelay = 0.3;

    explicit EditorClosing(EditorAlerts& alerts);

    // The window's close button: false (and the prompt) when the work must
    // be asked about; otherwise the editor is torn down, its folder deleted
    // when it was made for a media file, and true.
    bool windowShouldClose(EditorSession& editor);
    // The save prompt as a sheet on the editor.
    void showAlertWindow(EditorSession& editor);
    // File > Save: writes the project and shows the note; the editor stays.
    void saveWithNote(EditorSession& editor);

    // "Save" of a prompt: writes the project at once, then, unless the user
    // asked for no more tips, shows the tip 0.3 s later; `then` runs after
    // the tip, or at once without it. Shared with giving way.
    void saveThenTip(EditorSession& editor, std::function<void()> then);

    // Where a discarded project's folder that goes is deleted.
    enum class FolderDeletion { OnCloseQueue, Now };
    // Tears the editor down without saving: a folder that goes is deleted,
    // one that stays gets back its record as last saved. Shared with giving
    // way.
    static void discardProject(EditorSession& editor, FolderDeletion deletion);

private:
    void discard(EditorSession& editor);

    EditorAlerts& m_alerts;
};

} // namespace app
