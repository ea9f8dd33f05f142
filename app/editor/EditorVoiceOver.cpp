#include "app/editor/EditorVoiceOver.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/EditorPanelArea.h"

#include <algorithm>

namespace app {

namespace {

QString filePathOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

} // namespace

EditorVoiceOver::EditorVoiceOver(QWidget* window, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                                 EditorSources& sources, EditorPanelArea& panelArea,
                                 SnapwellModel& model)
    : m_window(window),
      m_views(views),
      m_canvas(canvas),
      m_modes(modes),
      m_sources(sources),
      m_panelArea(panelArea),
      m_model(model)
{
}

EditorVoiceOver::~EditorVoiceOver()
{
    if (RecordEditView* panel = m_views.recordEditView; panel && !panel->parent())
        delete panel;
}

void EditorVoiceOver::showRecordEditView()
{
    if (!m_views.recordEditView)
        m_views.recordEditView = new RecordEditView;
    RecordEditView* panel = m_views.recordEditView;
    const int width = m_views.editToolView ? m_views.editToolView->width() : panel->width();
    panel->setGeometry(0, 0, width, kPanelHeight);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const engine::QVProjectPtr project = m_canvas.project();
    panel->setProjectTime(project ? project->duration() : 0.0);
    panel->setStartTime(m_canvas.currentTime());
    m_panelArea.show(panel);
    installHandlers(panel);
}

void EditorVoiceOver::installHandlers(RecordEditView* panel)
{
    const QPointer<QWidget> window = m_window;
    panel->setCreateHandle([this, window] {
        if (window)
            recordCreated();
    });
    panel->setRecordStartBlock([this, window](const QUrl&, const QUrl& fileUrl, const RecordEditView::Error& error,
                                              quint64 length) {
        if (window)
            recordStarted(fileUrl, error, length);
    });
    panel->setUpdatDurationBlock([this, window](double length, const engine::QVAudioSourcePtr& source) {
        if (window)
            durationUpdated(length, source);
    });
    panel->setRecordStopBlock([this, window](const QUrl&, const QUrl& fileUrl,
                                             const engine::QVAudioSourcePtr& source,
                                             const RecordEditView::Error& error, quint64 seconds) {
        if (window)
            recordStopped(fileUrl, source, error, seconds);
    });
    panel->setRecordBlock([this, window](const QUrl&, const QUrl& fileUrl, const RecordEditView::Error& error,
                                         quint64 length) {
        if (window)
            recordFinished(fileUrl, error, length);
    });
    panel->setTimeHandle([](double) {});
}

void EditorVoiceOver::removeRecordEditView()
{
    RecordEditView* panel = m_views.recordEditView;
    if (!panel)
        return;
    // The voice-over gets its whole file while the editor can still take it.
    panel->finishRecording();
    // Deleted later: the panel may be in the middle of calling one of its
    // blocks.
    m_panelArea.drop(panel);
    m_views.recordEditView = nullptr;
}

void EditorVoiceOver::finishRecording()
{
    if (RecordEditView* panel = m_views.recordEditView)
        panel->finishRecording();
}

void EditorVoiceOver::recordCreated()
{
    if (m_views.recordEditView)
        m_views.recordEditView->setStartTime(m_canvas.currentTime());
    if (!m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->play();
}

void EditorVoiceOver::recordStarted(const QUrl& fileUrl, const RecordEditView::Error& error, quint64 length)
{
    if (error) {
        // Later reports of this recording find no source to grow or finish.
        m_model.setStampAudioSource(nullptr);
        pausePlayback();
        showFailure(*error);
        return;
    }
    m_model.setStampAudioSource(addVoiceSource(filePathOf(fileUrl), length));
}

void EditorVoiceOver::durationUpdated(double length, const engine::QVAudioSourcePtr& source)
{
    if (!source)
        return;
    source->setDuration(length);
    if (m_views.trackView)
        m_views.trackView->updateSource(source);
}

void EditorVoiceOver::recordStopped(const QUrl& fileUrl, const engine::QVAudioSourcePtr& source,
                                    const RecordEditView::Error& error, quint64 seconds)
{
    pausePlayback();
    if (!source)
        return;
    if (m_model.stampAudioSource() == source)
        m_model.setStampAudioSource(nullptr);
    if (error) {
        dropFailedSource(source);
        showFailure(*error);
        return;
    }
    source->setFilePath(filePathOf(fileUrl));
    source->setDuration(double(seconds));
    source->fetchSourceData();
    if (m_views.trackView)
        m_views.trackView->updateSource(source);
    // The source's own start: the panel's may have moved with a later show.
    moveTo(source->startTime() + double(seconds));
    const engine::QVProjectPtr project = m_canvas.project();
    // A voice-over taken off the timeline while it was recorded stays off.
    if (project && project->annotations().contains(source))
        QVUndoManager::defaultManager().addSource(source);
}

void EditorVoiceOver::recordFinished(const QUrl& fileUrl, const RecordEditView::Error& error, quint64 length)
{
    pausePlayback();
    if (error) {
        showFailure(*error);
        return;
    }
    // Without a file there is nothing to add.
    const QString path = filePathOf(fileUrl);
    if (path.isEmpty())
        return;
    QVUndoManager::defaultManager().addSource(addVoiceSource(path, length));
}

engine::QVAudioSourcePtr EditorVoiceOver::addVoiceSource(const QString& path, quint64 length)
{
    // The file is still being written: it is read when the recording ends.
    const engine::QVAudioSourcePtr source = engine::QVAudioSource::sourceWithFilePath(path, false);
    const double start = m_views.recordEditView ? m_views.recordEditView->startTime() : m_canvas.currentTime();
    source->setStartTime(start);
    // The project gives a source of no length a default one of seconds: a
    // voice-over starts as short as the panel's first report of it.
    source->setDuration(std::max(double(length), RecordEditView::kStartDuration));
    source->setSubType(engine::QVSource::VoiceSubType);
    m_sources.projectRefreshSource(source, true, false, false);
    moveTo(start);
    return source;
}

void EditorVoiceOver::pausePlayback()
{
    if (m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
}

void EditorVoiceOver::moveTo(double time)
{
    m_modes.seekToTime(float(time), true, false);
    if (m_views.timeLineView)
        m_views.timeLineView->setCurrentTime(time);
}

void EditorVoiceOver::dropFailedSource(const engine::QVAudioSourcePtr& source)
{
    if (m_views.trackView)
        m_views.trackView->removeSource(source);
    else if (const engine::QVProjectPtr project = m_canvas.project())
        project->removeSource(source, engine::QVProject::QVSourceHandleTypeNone);
    m_sources.showDuration();
}

void EditorVoiceOver::showFailure(const platform::Error& error)
{
    EditorAlerts::shared().showSheet(m_window, EditorPrompts::voiceOverFailed(error.message()), {});
}

} // namespace app
