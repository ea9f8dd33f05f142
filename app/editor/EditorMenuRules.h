#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The editor's menu actions, by the names its menu items carry, and the
// rule that enables each. Undo, redo, the clipboard, delete, split and the
// frame steps follow the current editor; every other action of the editor
// is always enabled; a name the editor does not answer never is.
//
// Stateless; any thread.
class EditorMenuRules
{
public:
    static inline const QString kUndo = QStringLiteral("file_UndoAction");
    static inline const QString kRedo = QStringLiteral("file_RedoAction");
    static inline const QString kCut = QStringLiteral("file_CutAction");
    static inline const QString kCopy = QStringLiteral("file_CopyAction");
    static inline const QString kPaste = QStringLiteral("file_PasteAction");
    static inline const QString kDelete = QStringLiteral("file_DeleteAction");
    static inline const QString kSplit = QStringLiteral("file_clip");
    static inline const QString kLastOneFrame = QStringLiteral("file_lastOneFrame");
    static inline const QString kNextOneFrame = QStringLiteral("file_nextOneFrame");
    static inline const QString kLiteLastOneFrame = QStringLiteral("liteFile_lastOneFrame");
    static inline const QString kLiteNextOneFrame = QStringLiteral("liteFile_nextOneFrame");
    static inline const QString kSave = QStringLiteral("file_saveAction");
    static inline const QString kExportAs = QStringLiteral("file_exportAs");
    static inline const QString kInsertVideo = QStringLiteral("file_insertVideo");
    static inline const QString kInsertPhoto = QStringLiteral("file_insertPhoto");
    static inline const QString kInsertAudio = QStringLiteral("file_insertAudio");
    static inline const QString kText = QStringLiteral("annotation_text");
    static inline const QString kFreehand = QStringLiteral("annotation_freehand");
    static inline const QString kShapes = QStringLiteral("annotation_shapes");
    static inline const QString kInsertMusic = QStringLiteral("annotation_insertMusic");
    static inline const QString kAddVoiceover = QStringLiteral("annotation_addVoiceover");
    static inline const QString kZoom = QStringLiteral("zoomAction");
    // The window's own full-screen control, which window managers here do not
    // all draw: a menu item stands in for it.
    static inline const QString kToggleFullScreen = QStringLiteral("toggleFullScreen");

    // What the rules read of the current editor; `hasCurrentEditor` false
    // leaves the rest unread.
    struct State
    {
        bool hasCurrentEditor = false;
        bool canUndo = false;
        bool canRedo = false;
        // The timeline has a picked clip.
        bool hasSelectedItem = false;
        // Something was cut or copied.
        bool canPaste = false;
        // The edit tool bar's enable bits (4 delete, 8 split).
        int enableType = 0;
        // The editor was opened on a video or an audio file.
        bool hasMediaPath = false;
    };

    EditorMenuRules() = delete;

    // Every action the editor answers.
    static const QStringList& actionNames();
    static bool respondsToSelector(const QString& action, const State& state);
};

} // namespace app
