#include "app/editor/EditorMenuActions.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"

namespace app {

EditorMenuActions::EditorMenuActions(EditorViews& views, EditorModes& modes, EditorEditOperations& operations,
                                     EditorClipboard& clipboard, Hooks hooks, Current current)
    : m_views(views),
      m_modes(modes),
      m_operations(operations),
      m_clipboard(clipboard),
      m_hooks(std::move(hooks)),
      m_current(std::move(current))
{
}

EditorMenuRules::State EditorMenuActions::state() const
{
    const QVUndoManager& undo = QVUndoManager::defaultManager();
    EditorMenuRules::State state;
    state.hasCurrentEditor = true;
    state.canUndo = undo.canUndo();
    state.canRedo = undo.canRedo();
    state.hasSelectedItem = m_views.trackView && m_views.trackView->selectedSourceView();
    state.canPaste = m_clipboard.canPaste();
    state.enableType = m_views.operateEditToolView ? m_views.operateEditToolView->enableType() : 0;
    state.hasMediaPath = m_hooks.hasMediaPath && m_hooks.hasMediaPath();
    return state;
}

bool EditorMenuActions::respondsToSelector(const QString& action) const
{
    const EditorMenuActions* current = m_current ? m_current() : nullptr;
    return EditorMenuRules::respondsToSelector(action, current ? current->state() : EditorMenuRules::State{});
}

EditorMenuActions* EditorMenuActions::currentAllowing(const QString& action) const
{
    EditorMenuActions* current = m_current ? m_current() : nullptr;
    return current && EditorMenuRules::respondsToSelector(action, current->state()) ? current : nullptr;
}

void EditorMenuActions::file_UndoAction()
{
    if (EditorMenuActions* current = currentAllowing(EditorMenuRules::kUndo)) {
        current->m_operations.operate(EditorEditOperations::UndoOperation, false);
        current->m_hooks.adjustTimeLine();
    }
}

void EditorMenuActions::file_RedoAction()
{
    if (EditorMenuActions* current = currentAllowing(EditorMenuRules::kRedo)) {
        current->m_operations.operate(EditorEditOperations::RedoOperation, false);
        current->m_hooks.adjustTimeLine();
    }
}

bool EditorMenuActions::clipboardIsFree() const
{
    return !SnapwellModel::shareModel().isTextEditing() && !m_modes.isExporting();
}

void EditorMenuActions::file_CutAction()
{
    if (EditorMenuActions* current = m_current ? m_current() : nullptr; current && clipboardIsFree())
        current->m_clipboard.cut();
}

void EditorMenuActions::file_CopyAction()
{
    if (EditorMenuActions* current = m_current ? m_current() : nullptr; current && clipboardIsFree())
        current->m_clipboard.copy();
}

void EditorMenuActions::file_PasteAction()
{
    if (EditorMenuActions* current = m_current ? m_current() : nullptr; current && clipboardIsFree())
        current->m_clipboard.paste();
}

void EditorMenuActions::file_DeleteAction()
{
    if (EditorMenuActions* current = currentAllowing(EditorMenuRules::kDelete))
        current->m_operations.operate(EditorEditOperations::DeleteOperation, false);
}

void EditorMenuActions::file_clip()
{
    if (EditorMenuActions* current = currentAllowing(EditorMenuRules::kSplit))
        current->m_operations.operate(EditorEditOperations::SplitOperation, false);
}

void EditorMenuActions::file_lastOneFrame()
{
    if (EditorMenuActions* current = currentAllowing(EditorMenuRules::kLastOneFrame))
        current->m_operations.operate(EditorEditOperations::LastFrameOperation, false);
}

void EditorMenuActions::file_nextOneFrame()
{
    if (EditorMenuActions* current = currentAllowing(EditorMenuRules::kNextOneFrame))
        current->m_operations.operate(EditorEditOperations::NextFrameOperation, false);
}

void EditorMenuActions::file_insertVideo()
{
    if (m_views.trackView)
        m_views.trackView->insertVideo();
}

void EditorMenuActions::file_insertPhoto()
{
    if (m_views.trackView)
        m_views.trackView->insertPhoto();
}

void EditorMenuActions::file_insertAudio()
{
    if (m_views.trackView)
        m_views.trackView->insertAudio();
}

void EditorMenuActions::annotation(int operateType)
{
    m_modes.setOperateType(operateType, false, nullptr);
    afterToolChange();
}

void EditorMenuActions::annotation_shapes(std::uint64_t shapeStyle)
{
    m_modes.setOperateType(EditorModes::ShapeTool, false, nullptr);
    if (m_views.shapeEditView) {
        m_views.shapeEditView->setShapeStyle(shapeStyle);
        m_views.shapeEditView->refresh();
    }
    afterToolChange();
}

void EditorMenuActions::afterToolChange()
{
    if (m_views.trackView && m_views.trackView->selectedSourceView())
        m_views.trackView->diselectAllViews();
    m_hooks.updatePreviewStatus();
}

} // namespace app
