#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorViews.h"
#include "engine/model/QVAudioSource.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace app {

class EditorPanelArea;

class SnapwellModel;

// The voice-over tool's side of the editor: it puts the voice-over panel up
// in the tool area and turns the panel's recording into a voice source.
//
// The panel is made on the first show and kept: a change of tool only takes
// it out of the tool area, and a recording goes on reporting meanwhile. A
// recording starts the project playing from the canvas's time; its source
// joins the timeline at once, grows with every tick, takes the finished file
// and its whole seconds when the recorder ends, and leaves the play position
// at its end. Only the finished voice-over is an undo step.
//
// A recording that fails leaves no source: the growing one goes from the
// project and the rows, the general alert gives the recorder's reason, and
// no undo step is made.
//
// The panel's handlers hold the editor (`window`) weakly. Main thread only.
class EditorVoiceOver
{
public:
    // The panel's height in the tool area.
    static constexpr int kPanelHeight = 518;

    EditorVoiceOver(QWidget* window, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                    EditorSources& sources, EditorPanelArea& panelArea, SnapwellModel& model);
    // A panel out of the tool area has no parent: it goes here.
    ~EditorVoiceOver();
    EditorVoiceOver(const EditorVoiceOver&) = delete;
    EditorVoiceOver& operator=(const EditorVoiceOver&) = delete;

    void showRecordEditView();
    // Takes the panel down for good, ending a recording that runs.
    void removeRecordEditView();
    // Ends a recording under way at once, its voice-over complete.
    void finishRecording();

    // --- The panel's reports ---

    // A recording begins: it starts at the canvas's time, under playback.
    void recordCreated();
    void recordStarted(const QUrl& fileUrl, const RecordEditView::Error& error, quint64 length);
    void durationUpdated(double length, const engine::QVAudioSourcePtr& source);
    void recordStopped(const QUrl& fileUrl, const engine::QVAudioSourcePtr& source,
                       const RecordEditView::Error& error, quint64 seconds);
    // Told to finish while not recording: a file it hands over is added
    // whole, as one undo step.
    void recordFinished(const QUrl& fileUrl, const RecordEditView::Error& error, quint64 length);

private:
    void installHandlers(RecordEditView* panel);
    // The voice source on the file joins the project at the panel's start
    // time; the play position moves there.
    engine::QVAudioSourcePtr addVoiceSource(const QString& path, quint64 length);
    void pausePlayback();
    void moveTo(double time);
    void dropFailedSource(const engine::QVAudioSourcePtr& source);
    void showFailure(const platform::Error& error);

    QPointer<QWidget> m_window;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    EditorSources& m_sources;
    EditorPanelArea& m_panelArea;
    SnapwellModel& m_model;
};

} // namespace app
