#include "app/editor/EditorClipboard.h"

#include "app/editor/QVUndoManager.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/model/QVProject.h"

namespace app {

EditorClipboard::EditorClipboard(EditorViews& views, EditorCanvas& canvas, AdjustTimeLine adjustTimeLine)
    : m_views(views), m_canvas(canvas), m_adjustTimeLine(std::move(adjustTimeLine))
{
}

void EditorClipboard::setCpItem(const engine::QVSourcePtr& item)
{
    m_cpItem = item;
    changed();
}

void EditorClipboard::setCutItem(const engine::QVSourcePtr& item)
{
    m_cutItem = item;
    changed();
}

engine::QVSourcePtr EditorClipboard::pickedSource() const
{
    SourceView* picked = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    return picked ? picked->source() : nullptr;
}

void EditorClipboard::cut()
{
    const engine::QVSourcePtr source = pickedSource();
    if (!source)
        return;
    m_cpItem.reset();
    m_cutItem = source;
    // As a delete: its undo puts the very clip back where it was.
    QVUndoManager::defaultManager().removeSource(source);
    m_views.trackView->removeSource(source);
    m_canvas.reloadData(0);
    m_adjustTimeLine();
    changed();
}

void EditorClipboard::copy()
{
    const engine::QVSourcePtr source = pickedSource();
    if (!source)
        return;
    m_cutItem.reset();
    m_cpItem = source->copy();
    changed();
}

void EditorClipboard::paste()
{
    const engine::QVSourcePtr kept = m_cutItem ? m_cutItem : m_cpItem;
    const engine::QVProjectPtr project = m_canvas.project();
    if (!kept || !project || !m_views.trackView || !m_views.timeLineView)
        return;
    const engine::QVSourcePtr pasted = kept->copy();
    const double startTime = m_views.timeLineView->currentTime();
    const float duration = float(pasted->duration());
    pasted->setStartTime(startTime);
    // The rows only show clips; the project has to hold the copy for the
    // canvas to show and play it.
    if (!project->addSource(pasted, startTime, pasted->trackIndex(), engine::QVProject::QVSourceHandleTypeNone))
        return;
    m_views.trackView->addSource(pasted);
    pasted->setDuration(duration);
    QVUndoManager::defaultManager().addSource(pasted);
    m_cutItem.reset();
    m_canvas.reloadData(0);
    m_adjustTimeLine();
    changed();
}

void EditorClipboard::changed()
{
    if (m_changeHandler)
        m_changeHandler();
}

} // namespace app
