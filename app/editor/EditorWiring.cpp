#include "app/editor/EditorWiring.h"

#include "app/ui/UiImages.h"

namespace app {

void EditorWiring::connectEditTool(EditorEditOperations& operations)
{
    if (!m_views.operateEditToolView)
        return;
    m_views.operateEditToolView->setOperateHander(guarded(
        [&operations](EditToolView*, int operation, bool fromKey) { operations.operate(operation, fromKey); }));
}

void EditorWiring::connectPlayTool(EditorPlayControls& controls)
{
    PlayToolView* playTool = m_views.operatePlayToolView;
    if (!playTool)
        return;
    playTool->setZoomHander(
        guarded([&controls](PlayToolView*, float zoom) { controls.zoomChanged(zoom); }));
    // The speed list waits for a clip with a speed to be selected.
    playTool->setSpeedClickEnable(false);
    playTool->setSpeedHander(
        guarded([&controls](PlayToolView*, float speed) { controls.speedChanged(speed); }));
    playTool->setPlayStatusUpdateHander(guarded(
        [&controls](PlayToolView*, bool isPlaying, bool, float) { controls.playStatusChanged(isPlaying); }));
    playTool->setAdjustZoomHandle(guarded([&controls](bool shown) { controls.zoomListShown(shown); }));
    playTool->setEnableReserve(false);
    playTool->setEnablePlayRate(false);
    playTool->setFullScreenHander(guarded([&controls](PlayToolView*) { controls.fullScreen(); }));
    playTool->setMaxZoomValue(kMaxZoomValue);
    playTool->setMinZoomValue(kMinZoomValue);
    playTool->setCurrentZoomValue(0);
}

void EditorWiring::connectSplitter(EditorAreaLayout& areas, EditorTimelineFit& fit)
{
    DragView* splitter = m_views.dragView;
    if (!splitter)
        return;
    splitter->setDragRect(QRectF(0, 0, 1, 1));
    const QPixmap image = UiImages::pixmap(QStringLiteral("cur_resizenorthsouth.pdf"));
    splitter->setDragCursor(QCursor(image, image.width() / 2, image.height() / 2));
    splitter->setDragHander(guarded([&areas, &fit](DragView* view, int, const platform::MouseEvent&,
                                                   const QPointF& location) {
        // The splitter moves with the boundary, so this is the step since
        // the last event; y grows downwards.
        areas.moveBoundary(float(location.y() - view->dragPoint().y()));
        fit.updateEditView();
    }));
}

void EditorWiring::connectTimeline(EditorTimelineFit& fit, std::function<void()> updateOperateToolsStatus)
{
    TimeLineView* ruler = m_views.timeLineView;
    TracksView* tracks = m_views.trackView;
    BottomToolView* bar = m_views.bottomToolView;
    if (!ruler || !tracks || !bar)
        return;
    ruler->setUpdateHander(
        guarded([&fit, update = std::move(updateOperateToolsStatus)](TimeLineView*, double time, float,
                                                                     float progress, float sliderPercent) {
            fit.timeLineUpdated(time, progress, sliderPercent);
            update();
        }));
    ruler->setFrontOffset(kFrontOffset);
    ruler->setScale(0);
    ruler->setCurrentTime(0);
    ruler->setTrackOffset(0);
    tracks->setFrontOffset(kFrontOffset);
    bar->setScale(0);
    bar->setProgress(0);
    bar->setSliderPercent(ruler->sliderPercent());
}

void EditorWiring::connectTrackArea(EditorScrubbing& scrubbing, EditorTrackCallbacks& callbacks)
{
    TimeLineView* ruler = m_views.timeLineView;
    TracksView* tracks = m_views.trackView;
    BottomToolView* bar = m_views.bottomToolView;
    if (!ruler || !tracks || !bar)
        return;
    ruler->setDragHander(guarded([&scrubbing](TimeLineView*, int phase, double time, float, float, float) {
        scrubbing.rulerDragged(phase, time);
    }));
    ruler->setPreviewHander(guarded(
        [&scrubbing](TimeLineView*, int phase, double time) { scrubbing.rulerPreviewed(phase, time); }));
    tracks->setPreviewHander(guarded(
        [&scrubbing](TracksView*, bool inside, double time) { scrubbing.tracksHovered(inside, time); }));
    bar->setScaleHander(guarded(
        [&scrubbing](BottomToolView*, int phase, float scale) { scrubbing.zoomSliderMoved(phase, scale); }));
    bar->setSliderHander(guarded([&scrubbing](BottomToolView*, int phase, float progress) {
        scrubbing.scrollSliderMoved(phase, progress);
    }));
    tracks->setSelectHander(guarded([&callbacks](TracksView*, int, SourceView* view, double time) {
        callbacks.trackSelected(view, time);
    }));
    // One handler serves a clip moved and a clip's edge dragged.
    const TracksView::DragHander dragged = guarded(
        [&callbacks](TracksView*, SourceView* view, int phase) { callbacks.clipDragged(view, phase); });
    tracks->setDragHander(dragged);
    tracks->setClipHander(dragged);
    tracks->setInsertHander(guarded([&callbacks](TracksView*, int) { callbacks.mediaInserted(); }));
    tracks->setTrackRefreshHandle(guarded([&callbacks] { callbacks.clipsPlaced(); }));
    tracks->setTrackStartPlayHandle(guarded([&callbacks](bool flag) { callbacks.startPlay(flag); }));
    tracks->setTrackOperationHandle(guarded([&callbacks](bool flag) { callbacks.trackOperation(flag); }));
}

void EditorWiring::connectPlayBoard(EditorPlayControls& controls)
{
    PlayBoardView* board = m_views.playBoardView;
    if (!board)
        return;
    board->setPreviewStatusHander(guarded(
        [&controls](PlayBoardView*, bool preview) { controls.previewStatusChanged(preview); }));
    board->setVolumeHander(guarded(
        [&controls](PlayBoardView*, bool soundOn, bool toggled, float volume) {
            controls.volumeChanged(soundOn, toggled, volume);
        }));
    board->setSeekTimeHander(
        guarded([&controls](PlayBoardView*, float time) { controls.seekTime(time); }));
    board->setPlayStatusHander(guarded(
        [&controls](PlayBoardView*, bool play) { controls.boardPlayStatusChanged(play); }));
}

void EditorWiring::disconnectAll()
{
    if (m_views.dragView)
        m_views.dragView->setDragHander(nullptr);
    if (m_views.operateEditToolView)
        m_views.operateEditToolView->setOperateHander(nullptr);
    if (PlayToolView* playTool = m_views.operatePlayToolView) {
        playTool->setZoomHander(nullptr);
        playTool->setSpeedHander(nullptr);
        playTool->setPlayStatusUpdateHander(nullptr);
        playTool->setAdjustZoomHandle(nullptr);
        playTool->setFullScreenHander(nullptr);
    }
    if (PlayBoardView* board = m_views.playBoardView) {
        board->setPreviewStatusHander(nullptr);
        board->setVolumeHander(nullptr);
        board->setSeekTimeHander(nullptr);
        board->setPlayStatusHander(nullptr);
    }
    if (TimeLineView* ruler = m_views.timeLineView) {
        ruler->setUpdateHander(nullptr);
        ruler->setDragHander(nullptr);
        ruler->setPreviewHander(nullptr);
    }
    if (TracksView* tracks = m_views.trackView) {
        tracks->setSelectHander(nullptr);
        tracks->setPreviewHander(nullptr);
        tracks->setDragHander(nullptr);
        tracks->setClipHander(nullptr);
        tracks->setInsertHander(nullptr);
        tracks->setTrackRefreshHandle(nullptr);
        tracks->setTrackStartPlayHandle(nullptr);
        tracks->setTrackOperationHandle(nullptr);
    }
    if (BottomToolView* bar = m_views.bottomToolView) {
        bar->setScaleHander(nullptr);
        bar->setSliderHander(nullptr);
    }
}

} // namespace app
