#include "app/editor/EditorSources.h"

#include "app/editor/ClipEdits.h"
#include "app/editor/EditorSourceKinds.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "platform/ui/LayerView.h"

namespace app {

EditorSources::EditorSources(EditorViews& views, EditorCanvas& canvas, Host& host)
    : m_views(views), m_canvas(canvas), m_host(host)
{
}

void EditorSources::projectRefreshSource(const engine::QVSourcePtr& source, bool needSelect, bool withResponed,
                                         bool undo)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!source || !project)
        return;
    if (project->annotations().contains(source))
        handBack(source);
    else
        addNew(source, needSelect, withResponed, undo);
    m_canvas.reloadData(EditorSourceKinds::isMainClip(*source) ? 0 : 1);
    showDuration();
}

void EditorSources::handBack(const engine::QVSourcePtr& source)
{
    if (auto* item = qobject_cast<engine::QVBaseItemView*>(m_canvas.fetchSourceViewFromSource(source)))
        item->setSource(source);
    if (m_views.trackView && m_views.timeLineView)
        m_views.trackView->updateOriginTime(m_views.timeLineView->originTime(),
                                            m_views.timeLineView->pixPerSeconds());
}

void EditorSources::addNew(const engine::QVSourcePtr& source, bool needSelect, bool withResponed, bool undo)
{
    const bool mainClip = EditorSourceKinds::isMainClip(*source);
    // Main clips are placed in the project by whoever made them; an overlay
    // that undo brings back takes its former place among the overlays.
    if (!mainClip && undo)
        ClipEdits::putBack(*m_canvas.project(), source);
    else if (!mainClip)
        addToProject(source);
    TracksView* tracks = m_views.trackView;
    if (tracks) {
        // A source that undo brings back returns to its own row.
        if (undo)
            tracks->addSource(source, mainClip ? source->trackIndex() : source->annotaionLayerIndex(), true);
        else
            tracks->addSource(source);
        if (needSelect) {
            if (withResponed)
                tracks->selectSource(source);
            else
                tracks->selectSourceWithoutRespond(source);
        }
    }
    m_host.updatePreviewStatus();
}

void EditorSources::removeSource(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    if (const engine::QVProjectPtr project = m_canvas.project())
        project->removeSource(source, engine::QVProject::QVSourceHandleTypeNone);
    if (m_views.trackView)
        m_views.trackView->removeSource(source);
}

void EditorSources::addSourceToProjectWithoutRespond(const engine::QVSourcePtr& source)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!source || !project)
        return;
    if (!project->annotations().contains(source)) {
        addToProject(source);
        if (m_views.trackView) {
            m_views.trackView->addSource(source);
            m_views.trackView->selectSourceWithoutRespond(source);
        }
        m_host.updatePreviewStatus();
        m_canvas.reloadData(1);
    }
    showDuration();
}

void EditorSources::addToProject(const engine::QVSourcePtr& source)
{
    m_canvas.project()->addSource(source, source->startTime(), source->trackIndex(),
                                  engine::QVProject::QVSourceHandleTypeNone);
}

void EditorSources::showDuration()
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->setDuration(project->duration());
    if (m_views.timeLineView)
        m_views.timeLineView->setDuration(project->duration());
}

engine::QVProject::SourceList EditorSources::returnCurrentTimeSourcesWithSourceType(std::int32_t type) const
{
    engine::QVProject::SourceList sources;
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project || !m_views.operatePlayToolView)
        return sources;
    const double time = m_views.operatePlayToolView->currentTime();
    for (const engine::QVSourcePtr& source : project->annotations()) {
        if (source->sourceType() == type && source->startTime() <= time && time < source->endTime())
            sources << source;
    }
    return sources;
}

void EditorSources::showAllAnnotItemViewsExceptSource(const engine::QVSourcePtr& source)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    for (const engine::QVSourcePtr& annotation : project->annotations()) {
        if (annotation == source)
            continue;
        // A hidden overlay, which the export leaves out, stays hidden.
        m_host.fetchSource(annotation,
                           [annotation](platform::LayerView* view) { view->setHidden(annotation->hidden()); });
    }
}

void EditorSources::deSelectAllAnnotItemViews()
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    for (const engine::QVSourcePtr& annotation : project->annotations()) {
        auto* item = qobject_cast<engine::QVBaseAnnotationItemView*>(m_canvas.fetchSourceViewFromSource(annotation));
        if (!item)
            continue;
        if (item->isSelected())
            item->setIsSelected(false);
        if (item->contentView() && item->contentView()->isHidden())
            item->contentView()->setHidden(false);
    }
}

} // namespace app
