#include "app/editor/EditorMenuRules.h"

#include "app/editor/EditToolView.h"

namespace app {

const QStringList& EditorMenuRules::actionNames()
{
    static const QStringList names = {
        kUndo,        kRedo,         kCut,       kCopy,        kPaste,           kDelete,
        kSplit,       kLastOneFrame, kNextOneFrame,            kLiteLastOneFrame, kLiteNextOneFrame,
        kSave,        kExportAs,     kInsertVideo,             kInsertPhoto,      kInsertAudio,
        kText,        kFreehand,     kShapes,    kInsertMusic, kAddVoiceover,    kZoom,
        kToggleFullScreen,
    };
    return names;
}

bool EditorMenuRules::respondsToSelector(const QString& action, const State& state)
{
    if (!actionNames().contains(action))
        return false;
    const bool current = state.hasCurrentEditor;
    if (action == kUndo)
        return current && state.canUndo;
    if (action == kRedo)
        return current && state.canRedo;
    if (action == kCut || action == kCopy)
        return current && state.hasSelectedItem;
    if (action == kPaste)
        return current && state.canPaste;
    if (action == kDelete)
        return current && (state.enableType & EditToolView::Delete);
    if (action == kSplit)
        return current && (state.enableType & EditToolView::Split);
    if (action == kLastOneFrame || action == kNextOneFrame || action == kLiteLastOneFrame ||
        action == kLiteNextOneFrame)
        return current && state.hasMediaPath;
    return true;
}

} // namespace app
