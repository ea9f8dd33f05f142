#pragma once

#include "app/editor/EditorClipboard.h"
#include "app/editor/EditorEditOperations.h"
#include "app/editor/EditorMenuRules.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorViews.h"

#include <functional>

namespace app {

// What the editor's menu items do, and whether each may run now. Undo,
// redo, the clipboard, delete, split and the frame steps work on the
// current editor (`current`), which need not be the one whose menu was
// used; the tool and insert items work on this one.
//
// Main thread only. Draws nothing.
class EditorMenuActions
{
public:
    // What the actions ask of their editor.
    struct Hooks
    {
        std::function<void()> updatePreviewStatus;
        std::function<void()> adjustTimeLine;
        // The editor was opened on a video or an audio file.
        std::function<bool()> hasMediaPath;
    };
    // The current editor's actions, or null when there is none.
    using Current = std::function<EditorMenuActions*()>;

    EditorMenuActions(EditorViews& views, EditorModes& modes, EditorEditOperations& operations,
                      EditorClipboard& clipboard, Hooks hooks, Current current);

    // Whether the item of that action is enabled now.
    bool respondsToSelector(const QString& action) const;
    // This editor as the rules read it.
    EditorMenuRules::State state() const;

    void file_UndoAction();
    void file_RedoAction();
    // The clipboard's, while no text is typed and this editor exports
    // nothing.
    void file_CutAction();
    void file_CopyAction();
    void file_PasteAction();
    void file_DeleteAction();
    void file_clip();
    void file_lastOneFrame();
    void file_nextOneFrame();
    void file_insertVideo();
    void file_insertPhoto();
    void file_insertAudio();
    // A tool by its mode (the text, drawing, shape, music and voice-over
    // items); the shape items name their shape kind (`shapeStyle`).
    void annotation(int operateType);
    void annotation_shapes(std::uint64_t shapeStyle);

private:
    // The current editor, when the rule for `action` lets it run.
    EditorMenuActions* currentAllowing(const QString& action) const;
    bool clipboardIsFree() const;
    // The timeline's pick goes and the preview follows the new tool.
    void afterToolChange();

    EditorViews& m_views;
    EditorModes& m_modes;
    EditorEditOperations& m_operations;
    EditorClipboard& m_clipboard;
    Hooks m_hooks;
    Current m_current;
};

} // namespace app
