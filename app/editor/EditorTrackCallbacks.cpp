#include "app/editor/EditorTrackCallbacks.h"

#include "app/editor/DelayedStep.h"
#include "app/editor/EditorScrubbing.h"
#include "app/editor/SeekThrottle.h"
#include "app/editor/timeline/SourceView.h"
#include "app/ui/PopMenuWindow.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerView.h"

#include <algorithm>

namespace app {

namespace {

engine::QVBaseAnnotationItemView* annotationView(platform::LayerView* view)
{
    return qobject_cast<engine::QVBaseAnnotationItemView*>(view);
}

// The kinds drawn over the picture: texts, shapes, drawings, sounds and
// stickers; the first three have a tool of the same number.
bool isOverlayKind(std::int32_t kind)
{
    return kind >= SourceView::TextKind && kind <= SourceView::StickerKind;
}

bool hasTool(std::int32_t kind)
{
    return kind >= SourceView::TextKind && kind <= SourceView::DrawingKind;
}

} // namespace

EditorTrackCallbacks::EditorTrackCallbacks(QObject* owner, EditorViews& views, EditorCanvas& canvas,
                                           EditorModes& modes, EditorTimelineFit& fit, Host& host)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_modes(modes), m_fit(fit), m_host(host)
{}

engine::QVSourcePtr EditorTrackCallbacks::selectedClipSource() const
{
    SourceView* selected = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    return selected ? selected->source() : nullptr;
}

void EditorTrackCallbacks::trackSelected(SourceView* view, double time)
{
    TracksView* tracks = m_views.trackView;
    const bool clicked = time > 0;
    // Picking a whole row leaves playback running.
    if ((selectedClipSource() || clicked) && m_modes.isPlaying() && time != TracksView::kRowSelection)
        m_modes.pause();
    m_host.updateOperateToolsStatus();
    if (clicked) {
        const engine::QVProjectPtr project = m_canvas.project();
        const float playHead = float(project ? std::min(time, project->duration()) : time);
        movePlayHead(playHead);
        m_host.diselectSoureForTime(playHead);
        m_modes.seekToTime(playHead, true, true);
    }
    if (view) {
        const engine::QVSourcePtr source = view->source();
        const std::int32_t kind = SourceView::sourceTypeWithSource(source);
        m_host.setSelectedCurrentSource(source);
        if (isOverlayKind(kind)) {
            if (m_modes.operateType() == EditorModes::NoTool) {
                markAnnotationSelected(source);
                return;
            }
            runLaterWhileAlive(m_owner, 0, [this, source, kind] {
                if (hasTool(kind) && kind != m_modes.operateType()) {
                    m_modes.setOperateType(kind, true, source);
                    if (m_views.trackView)
                        m_views.trackView->diselectAllViewsWithoutRespond();
                }
                m_host.trackViewSelectTimeFinishWithSelectSource(source);
            });
            return;
        }
    } else {
        // A row picked as a whole stays picked, for Delete to take it.
        if (tracks && time != TracksView::kRowSelection)
            tracks->diselectAllViewsWithoutRespond();
        m_host.setSelectedCurrentSource(nullptr);
        if (m_views.operatePlayToolView)
            m_views.operatePlayToolView->setSpeedClickEnable(false);
    }
    runLaterWhileAlive(m_owner, kSelectionSettleDelay, [this] {
        m_modes.setOperateType(m_modes.operateType(), true, nullptr);
        m_host.trackViewSelectTimeFinishWithSelectSource(nullptr);
    });
}

void EditorTrackCallbacks::markAnnotationSelected(const engine::QVSourcePtr& source)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    for (const engine::QVSourcePtr& annotation : project->annotations()) {
        if (annotation == source) {
            engine::QVBaseAnnotationItemView* item =
                annotationView(m_canvas.fetchSourceViewFromSource(annotation));
            if (item && !item->isSelected())
                item->setIsSelected(true);
            continue;
        }
        m_host.fetchSource(annotation, [](platform::LayerView* view) {
            engine::QVBaseAnnotationItemView* item = annotationView(view);
            if (item && item->isSelected())
                item->setIsSelected(false);
        });
    }
}

EditorTrackCallbacks::DraggedFrame EditorTrackCallbacks::draggedFrame(const SourceView& view)
{
    // In single precision, as the clip view keeps its times. An edge is read
    // from the clip itself, where the row puts it at each step.
    const engine::QVSourcePtr& source = view.source();
    const float start = float(source->startTime());
    const float duration = float(source->duration());
    DraggedFrame frame;
    switch (view.controlType()) {
    case SourceView::LeftEdge:
        frame.edge = true;
        frame.end = start + duration;
        frame.shown = frame.focus = start + kEdgeFrameOffset;
        break;
    case SourceView::RightEdge:
        frame.edge = true;
        frame.end = start + duration;
        frame.shown = frame.focus = frame.end - kEdgeFrameOffset;
        break;
    case SourceView::Middle:
        frame.end = view.showStartTime() + duration;
        frame.shown = view.showStartTime() + kEdgeFrameOffset;
        frame.focus = view.pixPerSeconds() > 0
                          ? frame.shown + float(view.controlPoint().x() / view.pixPerSeconds())
                          : frame.shown;
        break;
    default:
        break;
    }
    return frame;
}

void EditorTrackCallbacks::clipDragged(SourceView* view, int phase)
{
    TracksView* tracks = m_views.trackView;
    TimeLineView* ruler = m_views.timeLineView;
    const bool ended = phase == TracksView::DragEnded;
    if (phase == TracksView::DragBegan)
        EditorScrubbing::setTrackOperateBit(tracks, TracksView::ClipDrag, true);
    if (m_modes.isPlaying())
        m_modes.pause();
    if (!ended && ruler)
        ruler->setCanPreview(false);
    const engine::QVProjectPtr project = m_canvas.project();
    const double projectDuration = project ? project->duration() : 0.0;
    // The canvas takes the clips where the drop or the trim left them
    // before it shows the last frame.
    if (ended) {
        m_dragged = nullptr;
        m_canvas.refreshTrackViewsData();
    }
    if (view && view->source()) {
        const DraggedFrame frame = draggedFrame(*view);
        // While the button is down the ruler keeps its scale, so that the
        // clip stays under the pointer: its length may grow then, but only
        // once released does it fit the project again.
        const double length =
            ended ? projectDuration
                  : std::max({double(frame.end), projectDuration, ruler ? ruler->duration() : 0.0});
        m_fit.adjustTimeLineForCurrentTime(frame.focus, length);
        if (!ended) {
            m_dragged = view;
            followDrag();
        } else if (frame.edge) {
            // The last frame of a trim is the exact one, where the row put
            // the edge at the release.
            showDraggedFrame(frame, true);
        } else if (SeekThrottle::shared().hasPassed(kDragSeekInterval)) {
            showDraggedFrame(frame, false);
        }
    }
    if (ended) {
        if (ruler)
            m_host.diselectSoureForTime(float(ruler->currentTime()));
        m_canvas.stopSeek();
        EditorScrubbing::setTrackOperateBit(tracks, TracksView::ClipDrag, false);
    }
}

void EditorTrackCallbacks::followDrag()
{
    if (SeekThrottle::shared().hasPassed(kDragSeekInterval)) {
        showDraggedFrame(draggedFrame(*m_dragged), false);
        return;
    }
    // The clip has left the place last shown: no exact picture of it. Held
    // still after a step too soon to show, the clip still shows its last
    // place once the interval is over, and that place's exact picture then.
    m_modes.cancelExactPicture();
    if (m_followPending)
        return;
    m_followPending = true;
    runLaterWhileAlive(m_owner, kDragSeekInterval, [this] {
        m_followPending = false;
        if (m_dragged && m_dragged->source())
            showDraggedFrame(draggedFrame(*m_dragged), false);
    });
}

void EditorTrackCallbacks::showDraggedFrame(const DraggedFrame& frame, bool isAccurate)
{
    const float time = std::max(0.0f, std::min(frame.shown, frame.end - kEdgeFrameOffset));
    // The play head goes along with a trimmed edge.
    if (frame.edge)
        movePlayHead(time);
    m_modes.seekToTime(time, isAccurate, true);
    SeekThrottle::shared().stamp();
}

void EditorTrackCallbacks::movePlayHead(float time)
{
    TimeLineView* ruler = m_views.timeLineView;
    if (!ruler)
        return;
    EditorScrubbing::moveRulerFromOutside(m_owner, ruler, [this, ruler, time] {
        if (m_views.operatePlayToolView)
            m_views.operatePlayToolView->setCurrentTime(time);
        ruler->updateCurrentTime(time);
        if (m_views.trackView)
            m_views.trackView->setCurrentTime(time);
    });
}

void EditorTrackCallbacks::mediaInserted()
{
    m_canvas.refreshTrackViewsData();
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    const double duration = project->duration();
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->setDuration(duration);
    if (TimeLineView* ruler = m_views.timeLineView) {
        ruler->setDuration(duration);
        m_modes.seekToTime(float(ruler->currentTime()), true, false);
    }
    if (m_views.playBoardView)
        m_views.playBoardView->setDuration(float(duration));
}

void EditorTrackCallbacks::clipsPlaced()
{
    m_host.trackViewSelectTimeFinishWithSelectSource(selectedClipSource());
}

void EditorTrackCallbacks::startPlay(bool flag)
{
    if (!flag || !m_modes.isPlaying())
        return;
    m_modes.setIsPlaying(true);
    platform::NotificationCenter::defaultCenter().postNotificationName(kHiddenBasePopViewNoti);
    if (m_views.trackView)
        m_views.trackView->diselectAllViews();
    runLaterWhileAlive(m_owner, kCanvasPlayDelay, [this] { m_canvas.play(); });
    if (m_modes.isPreview() && m_views.playBoardView) {
        m_views.playBoardView->setIsPlaying(true);
        m_views.playBoardView->updatePlayStatus();
    }
}

void EditorTrackCallbacks::trackOperation(bool flag)
{
    if (flag && m_modes.isPlaying())
        m_modes.pause();
}

} // namespace app
