#include "app/editor/EditorPlayControls.h"

#include "app/editor/ClipEdits.h"
#include "app/editor/DelayedStep.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/timeline/SourceView.h"
#include "app/ui/PopMenuWindow.h"

namespace app {

namespace {

void closePopUpMenus()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kHiddenBasePopViewNoti);
}

} // namespace

EditorPlayControls::EditorPlayControls(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                                       EditorTimelineFit& fit, Host& host)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_modes(modes), m_fit(fit), m_host(host)
{
}

void EditorPlayControls::later(double seconds, std::function<void()> step)
{
    runLaterWhileAlive(m_owner, seconds, std::move(step));
}

void EditorPlayControls::zoomChanged(float)
{
    m_fit.updateEditView();
    switch (m_modes.operateType()) {
    case EditorModes::TextTool:
    case EditorModes::ShapeTool:
        if (const engine::QVProjectPtr project = m_canvas.project())
            project->setCurrentSource(nullptr);
        m_host.trackViewSelectTimeFinishWithSelectSource(nullptr);
        break;
    case EditorModes::DrawingTool: {
        const bool needSave = m_views.drawContendView && m_views.drawContendView->needSaveData();
        m_host.removeQVDrawView();
        if (!needSave)
            m_modes.setOperateType(m_modes.operateType());
        break;
    }
    default:
        break;
    }
}

bool EditorPlayControls::selectionAllowsPreview() const
{
    SourceView* selected = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    return !selected || EditorSourceKinds::isMainClip(*selected->source());
}

void EditorPlayControls::zoomListShown(bool shown)
{
    TimeLineView* ruler = m_views.timeLineView;
    if (!ruler)
        return;
    if (shown || m_modes.isPlaying())
        ruler->setCanPreview(false);
    else
        ruler->setCanPreview(!m_modes.isExporting() && selectionAllowsPreview());
}

void EditorPlayControls::speedChanged(float speed)
{
    const engine::QVSourcePtr source = m_host.selectedCurrentSource();
    const engine::QVProjectPtr project = m_canvas.project();
    // A pick with no clip selected has nothing to change.
    if (!source || !project || !ClipEdits::setSpeed(*project, source, speed))
        return;
    // Its length, the main clips after it that moved with its end, and the
    // project's duration.
    if (m_views.trackView)
        m_views.trackView->updateTimeLine();
    if (m_views.timeLineView)
        m_views.timeLineView->setDuration(project->duration());
    if (PlayToolView* playTool = m_views.operatePlayToolView) {
        playTool->setDuration(project->duration());
        playTool->setCurrentTime(m_canvas.currentTime());
    }
}

void EditorPlayControls::playStatusChanged(bool isPlaying)
{
    m_modes.setIsPlaying(isPlaying);
    closePopUpMenus();
    if (m_modes.isPlaying()) {
        if (m_views.trackView)
            m_views.trackView->diselectAllViews();
        later(kCanvasPlayDelay, [this] { m_canvas.play(); });
    } else {
        m_canvas.pause();
        m_host.trackViewSelectTimeFinishWithSelectSource(nullptr);
    }
    if (m_modes.isPreview() && m_views.playBoardView) {
        m_views.playBoardView->setIsPlaying(m_modes.isPlaying());
        m_views.playBoardView->updatePlayStatus();
    }
}

void EditorPlayControls::fullScreen()
{
    PlayBoardView* board = m_views.playBoardView;
    if (!board)
        return;
    board->setPlayView(m_canvas.view());
    m_fit.updateEditViewForPreview(true);
    board->setNeedShow(true);
    m_modes.setIsPreview(true);
    // The board shows one volume: that of the last sound or clip visited.
    if (const engine::QVProjectPtr project = m_canvas.project()) {
        for (const engine::QVSourcePtr& source : project->annotations()) {
            if (source->sourceType() == engine::QVSource::AudioSource)
                board->setVolume(source->parameter()->volume());
        }
        for (const engine::QVSourcePtr& clip : project->assetClips()) {
            if (clip->sourceType() == engine::QVSource::VideoSource)
                board->setVolume(clip->parameter()->volume());
        }
    }
    closePopUpMenus();
    m_modes.setOperateType(EditorModes::NoTool);
}

void EditorPlayControls::previewStatusChanged(bool preview)
{
    m_fit.updateEditViewForPreview(false);
    m_modes.setIsPreview(preview);
    if (m_views.playBoardView)
        m_views.playBoardView->setNeedShow(false);
    if (m_views.trackView)
        m_views.trackView->updateAudioSetting();
    if (m_modes.isPlaying()) {
        if (m_views.operatePlayToolView)
            m_views.operatePlayToolView->pause();
        if (m_views.timeLineView)
            m_views.timeLineView->setCanPreview(false);
        later(kResumeDelay, [this] { restartPlayback(); });
    }
    m_modes.setOperateType(m_modes.lastOperateType());
}

void EditorPlayControls::restartPlayback()
{
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->play();
}

void EditorPlayControls::volumeChanged(bool soundOn, bool soundToggled, float volume)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    TracksView* tracks = m_views.trackView;
    const auto setSound = [&](const engine::QVSourcePtr& source) {
        source->parameter()->setVolume(volume);
        if (soundToggled)
            source->parameter()->setIsMute(!(soundOn && (!tracks || tracks->isAudioEnabledForSource(source))));
    };
    for (const engine::QVSourcePtr& clip : project->assetClips())
        setSound(clip);
    for (const engine::QVSourcePtr& source : project->annotations()) {
        if (source->sourceType() == engine::QVSource::AudioSource)
            setSound(source);
    }
    m_host.projectChanged();
    if (soundToggled && m_modes.isPlaying() && m_views.operatePlayToolView) {
        // Playback restarts so that the new sound is heard.
        m_views.operatePlayToolView->pause();
        later(kResumeDelay, [this] { restartPlayback(); });
    }
}

void EditorPlayControls::seekTime(float time)
{
    m_modes.seekToTime(time, false, true);
}

void EditorPlayControls::boardPlayStatusChanged(bool play)
{
    const bool wasHoverPreview = m_views.timeLineView && m_views.timeLineView->isPreview();
    if (play) {
        if (m_modes.isPlaying())
            return;
        m_modes.setIsPlaying(true);
        if (wasHoverPreview)
            later(kAfterHoverPreviewDelay, [this] { m_canvas.play(); });
        else
            m_canvas.play();
        return;
    }
    if (!m_modes.isPlaying())
        return;
    m_modes.pause();
}

void EditorPlayControls::projectStopPlayNoti(const platform::Notification&)
{
    if (m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
}

void EditorPlayControls::projectStartPlayNoti(const platform::Notification&)
{
    if (!m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->play();
}

void EditorPlayControls::startPlayMusiclistFile(const platform::Notification& notification)
{
    if (notification.object && m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
}

} // namespace app
