#include "app/editor/timeline/VideoTrackView.h"

#include "app/editor/timeline/MainRowArrangement.h"

namespace app {

void VideoTrackView::processPreviewViews()
{
    SourceView* dragged = previewSV();
    if (!dragged || !dragged->source())
        return;
    const engine::QVSourcePtr& moving = dragged->source();
    QList<SourceView*> views;
    QList<MainRowArrangement::Clip> clips;
    for (SourceView* view : clipViews()) {
        if (view == dragged || !view->source() || view->source() == moving)
            continue;
        views << view;
        clips << MainRowArrangement::Clip{view->source()->startTime(), view->source()->duration()};
    }
    const MainRowArrangement arranged = MainRowArrangement::of(
        {dragged->showStartTime(), dragged->originBeginTime(), moving->duration(), dragSV() != nullptr},
        clips);
    for (qsizetype i = 0; i < views.size(); ++i) {
        views[i]->setPreviewStartTime(arranged.clipStarts[i]);
        views[i]->setPreviewDuration(float(clips[i].duration));
    }
    // The row's layout then places the dragged clip there too, when it is one
    // of the row's own.
    dragged->setPreviewStartTime(arranged.draggedStart);
    dragged->setPreviewDuration(float(moving->duration()));
}

} // namespace app
