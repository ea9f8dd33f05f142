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
// past the project's end); a clip moved or trimmed at an edge (the play
// head follows the pointer and the canvas shows the clip's first frame,
// or the last of an end trimmed); media inserted; clips placed after a
// drag; and playback restarted or paused around a row's change.
//
// The clip drag's seeks share SeekThrottle with the scrub and the hover:
// at most one per 1/6 s. Delayed steps hold the editor (`owner`) weakly.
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
    void markAnnotationSelected(const engine::QVSourcePtr& source);
    engine::QVSourcePtr selectedClipSource() const;

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    EditorTimelineFit& m_fit;
    Host& m_host;
};

} // namespace app
