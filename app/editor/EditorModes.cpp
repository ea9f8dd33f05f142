#include "app/editor/EditorModes.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorNotices.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/annotation/QVSourceItemViewConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerView.h"

#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr int kPanelAnimationMilliseconds = 250;

} // namespace

EditorModes::EditorModes(EditorViews& views, EditorCanvas& canvas, Host& host)
    : m_views(views), m_canvas(canvas), m_host(host)
{
}

void EditorModes::setIsPlaying(bool isPlaying)
{
    m_isPlaying = isPlaying;
    if (isPlaying) {
        // Playback shows every picture in turn from where it starts.
        m_exactPicture.cancel();
        m_showsFastSeek = false;
    }
    if (PlayToolView* playTool = m_views.operatePlayToolView) {
        playTool->setIsPlaying(isPlaying);
        playTool->setIsReserve(false);
        playTool->setRate(isPlaying ? 1.0f : 0.0f);
    }
    if (m_views.playBoardView)
        m_views.playBoardView->setIsPlaying(isPlaying);
    // The touch bar's time slider seeks only while nothing plays.
    if (m_views.progressSlider)
        m_views.progressSlider->setEnabled(!isPlaying);
    m_host.updatePreviewStatus();
    m_host.updateOperateToolsStatus();
    if (TimeLineView* ruler = m_views.timeLineView) {
        ruler->setResetOriginPosForTimeOverflow(isPlaying);
        ruler->setDisableAutoResize(isPlaying);
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(
        isPlaying ? EditorNotices::kProjectDidPlayNoti : EditorNotices::kProjectDidStopPlayNoti);
    if (isPlaying) {
        showOverlaysForPlayback();
        setToolOverlaysForPlayback(true);
    } else if (m_views.recordEditView && m_views.recordEditView->isRecording()) {
        // The recording ends with playback; the tool overlays stay as they are.
        m_views.recordEditView->stopRecord();
    } else {
        setToolOverlaysForPlayback(false);
    }
    if (TracksView* tracks = m_views.trackView) {
        const std::int64_t bits = tracks->operateType();
        tracks->setOperateType(isPlaying ? bits | TracksView::Playing : bits & ~std::int64_t(TracksView::Playing));
    }
}

void EditorModes::pause()
{
    setIsPlaying(false);
    m_canvas.pause();
}

void EditorModes::showOverlaysForPlayback()
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    const QPointer<TracksView> tracks = m_views.trackView;
    for (const engine::QVSourcePtr& source : project->annotations()) {
        m_host.fetchSource(source, [tracks, source](platform::LayerView* view) {
            if (!view)
                return;
            view->setHidden(false);
            if (auto* item = qobject_cast<engine::QVBaseAnnotationItemView*>(view))
                item->setIsSelected(false);
            if (tracks && !tracks->isEnabledForSource(source))
                view->setHidden(true);
        });
    }
}

void EditorModes::setToolOverlaysForPlayback(bool playing)
{
    switch (m_operateType) {
    case ShapeTool:
        if (ShapeAreaSelectView* shapes = m_views.shapeAreaSelectView) {
            if (playing)
                shapes->removeAllStickerViews();
            shapes->setVisible(!playing);
        }
        break;
    case TextTool:
        if (playing && m_views.inputTextView)
            m_views.inputTextView->removeAllAnitextView();
        break;
    case MusicTool:
        if (playing && m_views.musicListView)
            m_views.musicListView->stopPlay();
        break;
    case DrawingTool:
        if (m_views.drawContendView)
            m_views.drawContendView->setVisible(!playing);
        break;
    default:
        break;
    }
}

void EditorModes::setIsPreview(bool isPreview)
{
    // Nothing on the canvas can be picked while it is previewed.
    engine::QVSourceItemViewConfig::defaultConfig().setSupportSelectType(
        isPreview ? std::int64_t(0) : std::int64_t(engine::QVSourceItemViewConfig::SelectAnnotations));
    m_isPreview = isPreview;
    SnapwellModel::shareModel().setIsEditWindowPreview(isPreview);
    if (isPreview) {
        if (m_views.trackView)
            m_views.trackView->diselectAllViews();
        if (PlayBoardView* board = m_views.playBoardView) {
            const engine::QVProjectPtr project = m_canvas.project();
            board->setAudioEnable(true);
            board->setVolume(1.0f);
            board->setDuration(project ? float(project->duration()) : 0.0f);
            board->setCurrentTime(project ? project->viewState().currentTime : 0.0f);
            board->setIsPlaying(m_isPlaying);
        }
    } else if (m_views.timeLineView) {
        m_views.timeLineView->setCurrentTime(m_canvas.currentTime());
    }
    if (m_views.trackView)
        m_views.trackView->setEnabled(!isPreview);
    if (m_views.timeLineView)
        m_views.timeLineView->setEnabled(!isPreview);
}

void EditorModes::setIsExporting(bool isExporting)
{
    m_isExporting = isExporting;
    if (m_views.trackView)
        m_views.trackView->setDisableMonitorEvent(isExporting);
}

void EditorModes::setOperateType(int type, bool animated, const engine::QVSourcePtr& source)
{
    if (type != NoTool)
        m_lastOperateType = type;
    if (type != m_operateType) {
        m_host.removeTextEditInfoView();
        m_host.removeShapeEditView();
        m_host.removeMusicListView();
        m_host.removeQVDrawView();
        m_host.showAllAnnotItemViewsExceptSource(nullptr);
        m_host.deSelectAllAnnotItemViews();
    }
    m_operateType = type;
    if (m_views.topToolsView)
        m_views.topToolsView->setOperateType(type);
    layOutPreviewArea(animated);
    enterTool(type, source);
    m_host.updateEditView();
}

void EditorModes::layOutPreviewArea(bool animated)
{
    QWidget* panels = m_views.editToolView;
    EditPlayView* preview = m_views.editPlayView;
    if (!panels || !m_views.editView || !preview)
        return;
    const bool hasTool = m_operateType != NoTool;
    panels->setVisible(hasTool);
    // A panel area that was never laid out has not taken its fixed width yet.
    const int x = hasTool ? std::max(panels->width(), panels->minimumWidth()) : 0;
    const QRect frame(x, preview->y(), m_views.editView->width() - x, preview->height());
    if (!animated) {
        preview->setGeometry(frame);
        return;
    }
    auto* animation = new QPropertyAnimation(preview, "geometry", preview);
    animation->setDuration(kPanelAnimationMilliseconds);
    animation->setEndValue(frame);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void EditorModes::enterTool(int type, const engine::QVSourcePtr& source)
{
    switch (type) {
    case NoTool:
        m_host.showAllAnnotItemViewsExceptSource(nullptr);
        break;
    case TextTool:
        m_host.showTextEditView(true, source);
        break;
    case ShapeTool:
        m_host.showShapeEditView(true, source);
        break;
    case DrawingTool:
        m_host.showQVDrawViewWithSource(source);
        break;
    case MusicTool:
        m_host.showMusicListView();
        return;
    case VoiceOverTool:
        m_host.showRecordEditView();
        return;
    default:
        return;
    }
    m_host.trackViewSelectTimeFinishWithSelectSource(nullptr);
}

void EditorModes::hiddenTextSource(bool hidden)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    for (const engine::QVSourcePtr& source : project->allSources()) {
        if (source->sourceType() == engine::QVSource::TextSource)
            source->setHidden(hidden);
    }
}

void EditorModes::seekToTime(float time, bool isAccurate, bool force)
{
    // The canvas's time says where it seeked, not how exactly: after a fast
    // seek to this very time an accurate one still has a picture to bring.
    const bool shownAsAsked = std::abs(m_canvas.currentTime() - double(time)) <= kSeekTolerance &&
                              (!isAccurate || !m_showsFastSeek);
    if (!force && shownAsAsked)
        return;
    m_canvas.willSeek();
    m_canvas.seekToTime(double(time), isAccurate);
    m_showsFastSeek = !isAccurate;
    if (isAccurate)
        m_exactPicture.cancel();
    else
        seekAccuratelyWhenSettled(time);
}

void EditorModes::seekAccuratelyWhenSettled(float time)
{
    m_exactPicture.restart(kExactPictureDelay, [this, time] {
        if (!m_isPlaying)
            seekToTime(time, true, false);
    });
}

} // namespace app
