#include "app/editor/EditorEditOperations.h"

#include "app/editor/EditorHandOffs.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/timeline/SourceView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"

#include <algorithm>

namespace app {

EditorEditOperations::EditorEditOperations(QObject* owner, EditorViews& views, EditorCanvas& canvas,
                                           EditorModes& modes, Host& host)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_modes(modes), m_host(host)
{
}

QUrl EditorEditOperations::tutorialMovie()
{
    return QUrl::fromLocalFile(
        platform::Bundle::mainBundle().pathForResource(QStringLiteral("trimandmerge"), QStringLiteral("mp4"),
                                                       QStringLiteral("videos")));
}

void EditorEditOperations::operate(int operation, bool fromDeleteKey)
{
    switch (operation) {
    case UndoOperation:
        QVUndoManager::defaultManager().undo();
        break;
    case RedoOperation:
        QVUndoManager::defaultManager().redo();
        break;
    case DeleteOperation:
        deleteSelection(fromDeleteKey);
        break;
    case SplitOperation:
        if (!splitAtPlayHead())
            return;
        break;
    case LastFrameOperation:
        stepFrames(-1);
        break;
    case NextFrameOperation:
        stepFrames(1);
        break;
    default:
        break;
    }
    m_host.adjustTimeLine();
}

bool EditorEditOperations::getIsCanDeleteSource() const
{
    TracksView* tracks = m_views.trackView;
    const engine::QVProjectPtr project = m_canvas.project();
    if (!tracks || !project)
        return false;
    SourceView* selected = tracks->selectedSourceView();
    if (!selected && !tracks->selectedTrackView())
        return false;
    if (selected) {
        const std::int32_t kind = selected->source()->sourceType();
        if (kind != engine::QVSource::VideoSource && kind != engine::QVSource::AudioSource)
            return true;
    }
    const auto count = [](const engine::QVProject::SourceList& sources, std::int32_t type) {
        return std::count_if(sources.begin(), sources.end(),
                             [type](const engine::QVSourcePtr& source) { return source->sourceType() == type; });
    };
    // The last video or sound of a project stays.
    return count(project->annotations(), engine::QVSource::AudioSource) +
               count(project->assetClips(), engine::QVSource::VideoSource) >=
           2;
}

int EditorEditOperations::operateToolsEnableType() const
{
    if (m_modes.isPlaying() || !m_views.trackView || !m_views.timeLineView)
        return 0;
    int type = 0;
    if (m_views.trackView->canTrimForTime(m_views.timeLineView->currentTime()))
        type |= SplitOperation;
    if (getIsCanDeleteSource())
        type |= DeleteOperation;
    return type;
}

bool EditorEditOperations::colourIsBeingTyped() const
{
    return (m_views.shapeEditView && m_views.shapeEditView->isEditColor()) ||
           (m_views.drawEditView && m_views.drawEditView->isEditColor()) ||
           (m_views.textEditInfoView && m_views.textEditInfoView->isEditColor());
}

void EditorEditOperations::deleteSelection(bool fromDeleteKey)
{
    // The key belongs to the colour field being typed in.
    if (fromDeleteKey && colourIsBeingTyped())
        return;
    m_host.deleteTrackSourceComplention();
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->setSpeedClickEnable(false);
    TracksView* tracks = m_views.trackView;
    TimeLineView* ruler = m_views.timeLineView;
    const engine::QVProjectPtr project = m_canvas.project();
    SourceView* selected = tracks ? tracks->selectedSourceView() : nullptr;
    if (selected && ruler && project) {
        const engine::QVSourcePtr source = selected->source();
        QVUndoManager::defaultManager().removeSource(source);
        tracks->removeSource(source);
        ruler->setDuration(project->duration());
        m_modes.seekToTime(float(ruler->currentTime()), true, false);
        if (EditorSourceKinds::isMainClip(*source)) {
            // A shorter project takes the play head back to its end.
            if (m_views.operatePlayToolView)
                m_views.operatePlayToolView->setDuration(project->duration());
            ruler->setDuration(project->duration());
            ruler->setCurrentTime(std::min(ruler->duration(), ruler->currentTime()));
            m_modes.seekToTime(float(ruler->currentTime()), true, false);
        }
        if (m_views.drawEditView)
            m_views.drawEditView->resetData();
        if (m_views.drawContendView)
            m_views.drawContendView->clearQVDrawViewData();
        if (m_views.inputTextView)
            m_views.inputTextView->removeAllAnitextView();
    } else if (TrackView* row = tracks ? tracks->selectedTrackView() : nullptr; row && ruler && project) {
        tracks->removeTrack(row);
        ruler->setDuration(project->duration());
        m_modes.seekToTime(float(ruler->currentTime()), true, false);
    }
    m_canvas.reloadData(0);
}

bool EditorEditOperations::splitAtPlayHead()
{
    TracksView* tracks = m_views.trackView;
    if (!tracks || !m_views.timeLineView)
        return true;
    const double time = m_views.timeLineView->currentTime();
    if (!tracks->canTrimForTime(time))
        return true;
    EditorHandOffs& handOffs = EditorHandOffs::shared();
    if (handOffs.tutorialDidPlay && !handOffs.tutorialDidPlay()) {
        if (handOffs.setTutorialDidPlay)
            handOffs.setTutorialDidPlay(true);
        showTutorialLater();
        return false;
    }
    switch (m_modes.operateType()) {
    case EditorModes::ShapeTool:
        if (m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->deSelectAllSources();
        break;
    case EditorModes::TextTool:
        if (m_views.inputTextView)
            m_views.inputTextView->cancelSelectAllSources();
        break;
    case EditorModes::DrawingTool:
        if (m_views.drawContendView)
            m_views.drawContendView->cancelSelectAllSource();
        break;
    default:
        break;
    }
    tracks->trimSourceWithCurrentTime(time);
    m_host.updateOperateToolsStatus();
    m_canvas.refreshTrackViewsData();
    return true;
}

void EditorEditOperations::showTutorialLater()
{
    const QPointer<QObject> owner = m_owner;
    platform::Dispatch::after(kTutorialDelay, [owner] {
        const auto& show = EditorHandOffs::shared().showTutorial;
        if (!owner || !show)
            return;
        const EditorHandOffs::TutorialStart start = show(tutorialMovie());
        if (start)
            platform::Dispatch::after(kTutorialPlayDelay, start);
    });
}

void EditorEditOperations::stepFrames(int frames)
{
    TimeLineView* ruler = m_views.timeLineView;
    const engine::QVProjectPtr project = m_canvas.project();
    if (!ruler || !project || !(project->fps() > 0))
        return;
    const double frame = 1.0 / project->fps();
    const double time = ruler->currentTime();
    const bool room = frames < 0 ? time > frame : ruler->duration() - time > frame;
    if (!room)
        return;
    const double target = time + frames * frame;
    m_modes.seekToTime(float(target), true, false);
    ruler->setCurrentTime(target);
}

} // namespace app
