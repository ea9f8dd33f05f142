#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorViews.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <cstdint>
#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// What the editor does with the steps of the undo history: it owns the
// sources' steps (a source taken out or put back) and the clip records'
// steps (ClipRecordReplay applies them to the project, and the inverse is
// filed as the step's redo, or undo again); a timeline row's steps go to
// the track area, which puts the row back or takes it out. After any step, whoever
// owns it, it brings the timeline, the durations and the canvas's frame
// back in line with the project. It mirrors whether an undo or a redo is
// available into the edit tool bar, finishes the Delete operation for the
// tool canvases, and deselects a clip the play head has left.
//
// Steps arrive inside the history's undo or redo, so what this registers is
// filed as the opposite step. Delayed steps hold the editor (`owner`)
// weakly. Main thread only; draws nothing.
class EditorUndoApplication
{
public:
    // The undo status follows its notice this much later.
    static constexpr double kStatusDelay = 0.1;
    // The rows a clip-record step rebuilds; video rows join when it named a
    // main clip.
    static constexpr std::int64_t kRecordRowTypes = TracksView::AnnotationRows | TracksView::AudioRows;

    // What applying a step asks of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Puts a source into the project and onto the timeline row it
        // records, and refreshes the canvas and the durations.
        virtual void projectRefreshSource(const engine::QVSourcePtr& source, bool needSelect,
                                          bool withResponed, bool undo) = 0;
        // Calls `completion` with the canvas's view of the source once it
        // exists.
        virtual void fetchSource(const engine::QVSourcePtr& source,
                                 std::function<void(platform::LayerView* view)> completion) = 0;
        virtual void updatePreviewStatus() = 0;
        virtual void updateOperateToolsStatus() = 0;
    };

    EditorUndoApplication(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                          Host& host);

    // A step replayed ("UndoManagerNotification"): playback pauses first.
    void undoManagerNoti(const platform::Notification& notification);
    // Applies the records of a clip-record step to the project, rebuilds the
    // rows they touched and registers the records that revert them; answers
    // the row types rebuilt (none without a project).
    std::int64_t applyClipRecords(const QVariantList& records);
    // The edit tool bar's undo and redo bits follow the history 0.1 s later.
    void updateUndoRedoStatus();
    // The tool canvas lets go of the clip the Delete operation took.
    void deleteTrackSourceComplention();
    // Deselects the selected clip when `time` lies outside it (both ends
    // count as inside), and re-enters the current tool without a source;
    // `respond`: the timeline reports the deselection.
    void diselectSoureForTime(float time, bool respond = true);

private:
    void putBack(const engine::QVSourcePtr& source);
    void takeOut(const engine::QVSourcePtr& source);
    void showDrawingWhenItsViewComes(const engine::QVSourcePtr& source);
    // What follows every step: tracks, tool states, durations, the frame.
    void realignWithProject();

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    Host& m_host;
};

} // namespace app
