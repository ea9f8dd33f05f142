#include "app/editor/timeline/TrackView.h"

#include "ui_TrackView.h"

#include "app/editor/timeline/AudioSourceTrackView.h"
#include "app/editor/timeline/VideoSourceTrackView.h"

namespace app {

namespace {

// Clips that play a stretch of their media: an edge never snaps past it.
bool playsMedia(const SourceView* view)
{
    return dynamic_cast<const VideoSourceTrackView*>(view) || dynamic_cast<const AudioSourceTrackView*>(view);
}

ClipSnapping::Span spanOf(const engine::QVSource& source)
{
    return {source.startTime(), source.startTime() + source.duration()};
}

} // namespace

void TrackView::adjustView(SourceView* sourceView)
{
    if (!sourceView || !sourceView->source())
        return;
    if (sourceView->controlType() == SourceView::Middle)
        adjustDragView(sourceView);
    else if (playsMedia(sourceView))
        adjustClipMediaView(sourceView);
    else
        adjusClipSourceView(sourceView);
}

double TrackView::positionOf(double time, const QWidget* view) const
{
    const QPointF inContent(m_pixPerSeconds * time, 0);
    if (!view || view == ui->layerView)
        return inContent.x();
    return view->mapFromGlobal(ui->layerView->mapToGlobal(inContent)).x();
}

QList<ClipSnapping::Span> TrackView::rowSpans(const SourceView* sourceView) const
{
    QList<ClipSnapping::Span> spans;
    for (const SourceView* view : clipViews()) {
        // Neither the clip itself nor a copy of it moving along is a neighbour.
        if (view == sourceView || !view->source() || view->source() == sourceView->source())
            continue;
        spans << spanOf(*view->source());
    }
    return spans;
}

QList<ClipSnapping::Span> TrackView::outsideSpans(SourceView* sourceView, bool withOwnSource)
{
    QList<ClipSnapping::Span> spans;
    if (!m_adjustBlock)
        return spans;
    for (const engine::QVSourcePtr& source : m_adjustBlock(this, sourceView)) {
        if (!source || (!withOwnSource && source == sourceView->source()))
            continue;
        spans << spanOf(*source);
    }
    return spans;
}

void TrackView::adjusClipSourceView(SourceView* sourceView)
{
    adjustClipEdge(sourceView, false);
}

void TrackView::adjustClipMediaView(SourceView* sourceView)
{
    adjustClipEdge(sourceView, true);
}

void TrackView::adjustClipEdge(SourceView* sourceView, bool media)
{
    if (!sourceView || !sourceView->source())
        return;
    const std::int32_t control = sourceView->controlType();
    if (control != SourceView::LeftEdge && control != SourceView::RightEdge)
        return;
    const engine::QVSourcePtr source = sourceView->source();
    const double a = source->startTime();
    const double b = a + source->duration();
    const double trim = source->trimLocation();
    const bool head = control == SourceView::LeftEdge;
    // Where the media still covers the edge at t.
    std::function<bool(double)> reaches;
    if (media) {
        const double rest = double(source->originalDuration()) - trim;
        if (head)
            reaches = [=](double t) {
                return trim + (t - a) >= 0;
            };
        else
            reaches = [=](double t) {
                return rest - (t - a) >= 0;
            };
    }
    const std::optional<double> target =
        ClipSnapping(m_pixPerSeconds)
            .edgeTarget(head ? ClipSnapping::Head : ClipSnapping::Tail, head ? a : b, rowSpans(sourceView),
                        outsideSpans(sourceView, false), reaches);
    if (!target)
        return;
    const double t = *target;
    const double x = positionOf(t, sourceView->parentWidget());
    const QRectF frame = sourceView->frame();
    if (head) {
        sourceView->setFrame(QRectF(x, frame.y(), frame.right() - x, frame.height()));
        source->setDuration(b - t);
        if (media)
            source->setTrimLocation(trim + (t - a));
        source->setStartTime(t);
    } else {
        sourceView->setFrame(QRectF(frame.x(), frame.y(), x - frame.x(), frame.height()));
        source->setDuration(t - a);
    }
    sourceView->refresh();
}

void TrackView::adjustDragView(SourceView* sourceView)
{
    if (!sourceView || !sourceView->source())
        return;
    const std::optional<ClipSnapping::BodySnap> snap =
        ClipSnapping(m_pixPerSeconds)
            .bodyTarget(sourceView->showStartTime(), sourceView->showDuration(),
                        sourceView->source()->duration(), rowSpans(sourceView),
                        outsideSpans(sourceView, true));
    if (!snap)
        return;
    if (SourceView* copy = sourceView->previewView(); copy && copy->parentWidget()) {
        const QRectF frame = copy->frame();
        const double x =
            positionOf(snap->boundary, copy->parentWidget()) - (snap->alignsEnd ? frame.width() : 0.0);
        copy->setFrame(QRectF(x, frame.y(), frame.width(), frame.height()));
    }
    sourceView->setShowStartTime(snap->showStartTime);
}

} // namespace app
