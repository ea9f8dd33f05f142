#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorTimelineFit.h"
#include "app/editor/EditorViews.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// What the editor does for the track area's reports: a clip or a row
// selected, or an empty place clicked (the play head goes there, never
// past the project's end); a clip moved or trimmed at an edge (the canvas
// shows the clip's first frame, or the last of an end trimmed, and the play
// head follows a trimmed edge; the ruler keeps its scale until the release);
// media inserted; clips placed after a drag; and playback restarted or
// paused around a row's change.
//
// The clip drag's seeks share SeekThrottle with the scrub and the hover:
// at most one per 1/6 s, and one more at the end of the interval for the
// place the clip was last held at. Delayed steps hold the editor (`owner`) weakly.
// Main thread only; draws nothing.
class EditorTrackCallbacks
{
public:
    static constexpr double kDragSeekInterval = 1.0 / 6;
    // A selection without a tool source settles this long after it.
    static constexpr double kSelectionSettleDelay = 0.2;
    static constexpr double kCanvasPlayDelay = 0.1;
    // How far inside its edge a dragged clip shows its frame.
    static constexpr float kEdgeFrameOffset = 0.01f;

    // What the track area's reports ask of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void diselectSoureForTime(float time) = 0;
        virtual void setSelectedCurrentSource(const engine::QVSourcePtr& source) = 0;
        virtual void fetchSource(const engine::QVSourcePtr& source,
                                 std::function<void(platform::LayerView* view)> completion) = 0;
        virtual void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) = 0;
        virtual void updateOperateToolsStatus() = 0;
    };

    EditorTrackCallbacks(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                         EditorTimelineFit& fit, Host& host);

    // A clip view (or none) selected; `time`: TracksView::kPlainSelection,
    // kRowSelection, or above 0 for a click on an empty place.
    void trackSelected(SourceView* view, double time);
    // A clip moved or trimmed (TracksView's drag phases).
    void clipDragged(SourceView* view, int phase);
    void mediaInserted();
    void clipsPlaced();
    // The track area asks running playback to restart with a row's change.
    void startPlay(bool flag);
    void trackOperation(bool flag);

private:
    // What a dragged clip shows: the time of its frame on the canvas, its
    // end, the time under the pointer, and whether an edge is dragged.
    struct DraggedFrame
    {
        float shown = 0;
        float end = 0;
        float focus = 0;
        bool edge = false;
    };
    static DraggedFrame draggedFrame(const SourceView& view);
    // Shows the held clip's frame now, or once the seeks' interval is over.
    void followDrag();
    void showDraggedFrame(const DraggedFrame& frame, bool isAccurate);
    // The play head, on the ruler, the play tool bar and the rows.
    void movePlayHead(float time);
    void markAnnotationSelected(const engine::QVSourcePtr& source);
    engine::QVSourcePtr selectedClipSource() const;

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    EditorTimelineFit& m_fit;
    Host& m_host;
    // The clip held by a drag under way, and whether a late frame of it is
    // due.
    QPointer<SourceView> m_dragged;
    bool m_followPending = false;
};

} // namespace app
