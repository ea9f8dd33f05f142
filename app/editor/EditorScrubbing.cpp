#include "app/editor/EditorScrubbing.h"

#include "app/editor/DelayedStep.h"
#include "app/editor/SeekThrottle.h"
#include "app/editor/timeline/SourceView.h"
#include "platform/ui/LayerView.h"

namespace app {

EditorScrubbing::EditorScrubbing(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                                 Host& host)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_modes(modes), m_host(host)
{}

void EditorScrubbing::moveRulerFromOutside(const QPointer<QObject>& owner, TimeLineView* ruler,
                                           const std::function<void()>& move)
{
    ruler->setOutDrag(true);
    move();
    const QPointer<TimeLineView> guard(ruler);
    runLaterWhileAlive(owner, kOutDragDelay, [guard] {
        if (guard)
            guard->setOutDrag(false);
    });
}

void EditorScrubbing::setTrackOperateBit(TracksView* tracks, std::int64_t bit, bool on)
{
    if (tracks)
        tracks->setOperateType(on ? tracks->operateType() | bit : tracks->operateType() & ~bit);
}

engine::QVSourcePtr EditorScrubbing::selectedClipSource() const
{
    SourceView* selected = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    return selected ? selected->source() : nullptr;
}

void EditorScrubbing::showUnlessRowOff(platform::LayerView* view, TracksView* tracks,
                                       const engine::QVSourcePtr& source)
{
    if (!view)
        return;
    view->setHidden(tracks && !tracks->isEnabledForSource(source));
}

void EditorScrubbing::setToolCanvasHidden(bool hidden, bool withDrawing)
{
    switch (m_modes.operateType()) {
    case EditorModes::ShapeTool:
        if (m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->setHidden(hidden);
        break;
    case EditorModes::TextTool:
        if (m_views.inputTextView)
            m_views.inputTextView->setHidden(hidden);
        break;
    case EditorModes::DrawingTool:
        if (withDrawing && m_views.drawContendView)
            m_views.drawContendView->setHidden(hidden);
        break;
    default:
        break;
    }
}

void EditorScrubbing::rulerDragged(int phase, double time)
{
    m_host.diselectSoureForTime(float(time));
    SeekThrottle& throttle = SeekThrottle::shared();
    switch (phase) {
    case TimeLineView::DragBegan: {
        m_resumeAfterScrub = m_modes.isPlaying();
        if (m_resumeAfterScrub)
            m_modes.pause();
        m_canvas.willSeek();
        m_modes.seekToTime(float(time), false, false);
        throttle.stamp();
        if (const engine::QVProjectPtr project = m_canvas.project()) {
            const QPointer<TracksView> tracks = m_views.trackView;
            for (const engine::QVSourcePtr& source : project->annotations())
                m_host.fetchSource(source, [tracks, source](platform::LayerView* view) {
                    showUnlessRowOff(view, tracks, source);
                });
        }
        setToolCanvasHidden(true, true);
        setTrackOperateBit(m_views.trackView, TracksView::PlayHeadDrag, true);
        break;
    }
    case TimeLineView::Dragged:
        if (throttle.hasPassed(kScrubSeekInterval)) {
            m_modes.seekToTime(float(time), true, false);
            throttle.stamp();
        } else {
            // A pointer that rests before the next seek is due still gets
            // its picture.
            m_modes.seekAccuratelyWhenSettled(float(time));
        }
        setTrackOperateBit(m_views.trackView, TracksView::PlayHeadDrag, true);
        break;
    case TimeLineView::DragEnded:
        m_modes.seekToTime(float(time), true, false);
        m_canvas.stopSeek();
        // The tool canvas comes back before playback, which decides what
        // shows while it plays.
        setToolCanvasHidden(false, true);
        if (m_resumeAfterScrub) {
            m_resumeAfterScrub = false;
            m_modes.setIsPlaying(true);
            m_canvas.play();
        }
        m_host.trackViewSelectTimeFinishWithSelectSource(selectedClipSource());
        setTrackOperateBit(m_views.trackView, TracksView::PlayHeadDrag, false);
        break;
    default:
        break;
    }
}

void EditorScrubbing::rulerPreviewed(int phase, double time)
{
    if (time >= 0 && phase != TimeLineView::PreviewEnded) {
        SeekThrottle& throttle = SeekThrottle::shared();
        if (throttle.hasPassed(kHoverSeekInterval)) {
            m_modes.seekToTime(float(time), false, false);
            throttle.stamp();
        } else {
            m_modes.seekAccuratelyWhenSettled(float(time));
        }
        if (phase == TimeLineView::PreviewMoved)
            return;
    }
    switch (phase) {
    case TimeLineView::PreviewBegan:
        m_canvas.willSeek();
        setToolCanvasHidden(true, false);
        if (const engine::QVProjectPtr project = m_canvas.project()) {
            for (const engine::QVSourcePtr& source : project->annotations())
                showUnlessRowOff(m_canvas.fetchSourceViewFromSource(source), m_views.trackView, source);
        }
        break;
    case TimeLineView::PreviewEnded:
        if (m_views.timeLineView)
            m_modes.seekToTime(float(m_views.timeLineView->currentTime()), true, true);
        m_canvas.stopSeek();
        runLaterWhileAlive(m_owner, kSelectionSettleDelay, [this] {
            m_host.trackViewSelectTimeFinishWithSelectSource(selectedClipSource());
        });
        setToolCanvasHidden(false, false);
        break;
    default:
        setToolCanvasHidden(false, false);
        break;
    }
}

void EditorScrubbing::tracksHovered(bool inside, double time)
{
    TimeLineView* ruler = m_views.timeLineView;
    if (!ruler)
        return;
    if (inside) {
        ruler->setIsReCurrentTimePreview(false);
        ruler->previewWithTime(time);
        return;
    }
    if (!ruler->isReCurrentTimePreview()) {
        const QPointer<TimeLineView> guard(ruler);
        runLaterWhileAlive(m_owner, kReturnToPlayHeadDelay, [guard] {
            // The pointer came back meanwhile: its preview stands.
            if (!guard || !guard->isReCurrentTimePreview())
                return;
            // A preview at the play head, ended at once: the canvas settles
            // on the play head's frame with the tool canvas back.
            guard->previewWithTime(guard->currentTime());
            guard->setIsPreview(false);
        });
    }
    ruler->setIsReCurrentTimePreview(true);
    ruler->setIsPreview(false);
}

void EditorScrubbing::zoomSliderMoved(int phase, float scale)
{
    if (phase == BottomToolView::SliderBegan)
        setTrackOperateBit(m_views.trackView, TracksView::Zooming, true);
    if (m_modes.isPlaying())
        m_modes.pause();
    if (TimeLineView* ruler = m_views.timeLineView) {
        ruler->setScale(scale);
        ruler->updateCurrentTime(ruler->currentTime());
        if (m_views.trackView)
            m_views.trackView->setCurrentTime(ruler->currentTime());
    }
    if (phase == BottomToolView::SliderEnded)
        setTrackOperateBit(m_views.trackView, TracksView::Zooming, false);
}

void EditorScrubbing::scrollSliderMoved(int phase, float progress)
{
    // The timeline is not in use during the full-window preview.
    if (m_modes.isPreview())
        return;
    if (phase == BottomToolView::SliderBegan) {
        setTrackOperateBit(m_views.trackView, TracksView::Zooming, true);
        if (m_modes.isPlaying())
            m_modes.pause();
    }
    TimeLineView* ruler = m_views.timeLineView;
    if (ruler)
        moveRulerFromOutside(m_owner, ruler, [ruler, progress] { ruler->setProgress(progress); });
    if (phase == BottomToolView::SliderEnded)
        setTrackOperateBit(m_views.trackView, TracksView::Zooming, false);
}

} // namespace app
