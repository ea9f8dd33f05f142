#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorViews.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// The canvas follows the timeline: a drag of the play head on the ruler
// (the scrub) pauses playback, shows the frames under the pointer and plays
// on at the release; the pointer over the ruler or the rows previews the
// frame under it without moving the play head and returns to the play
// head's frame when it leaves; the zoom and scroll sliders under the rows
// zoom and scroll the ruler.
//
// Seeks are spaced by SeekThrottle: at most one per 1/11 s while scrubbing
// and one per 1/6 s while hovering; the scrub's first seek is fast, its
// last one accurate, and the hover's fast. Wherever the pointer rests, the
// exact picture under it follows (EditorModes), also when the throttle held
// back the seek to it. Delayed steps hold the editor (`owner`) weakly.
// Main thread only; draws nothing.
class EditorScrubbing
{
public:
    static constexpr double kScrubSeekInterval = 1.0 / 11;
    static constexpr double kHoverSeekInterval = 1.0 / 6;
    // The selection settles this long after a hover preview ended.
    static constexpr double kSelectionSettleDelay = 1.0 / 6;
    // The preview goes back to the play head this long after the pointer
    // left the rows.
    static constexpr double kReturnToPlayHeadDelay = 0.1;
    // How long the ruler counts as moved by the editor after it moved it.
    static constexpr double kOutDragDelay = 0.01;

    // What the timeline's reports ask of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void diselectSoureForTime(float time) = 0;
        virtual void fetchSource(const engine::QVSourcePtr& source,
                                 std::function<void(platform::LayerView* view)> completion) = 0;
        virtual void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) = 0;
    };

    EditorScrubbing(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes, Host& host);

    // The ruler's drag (0 press, 1 drag, 2 release) at `time`.
    void rulerDragged(int phase, double time);
    // The ruler's hover preview (0 began, 1 moved to `time`, 2 ended).
    void rulerPreviewed(int phase, double time);
    // The pointer over the rows at `time`, or gone (`inside` false).
    void tracksHovered(bool inside, double time);
    // The sliders under the rows (0 press, 1 change, 2 release).
    void zoomSliderMoved(int phase, float scale);
    void scrollSliderMoved(int phase, float progress);

    // Runs `move` on the ruler (not null) marked as moved by the editor rather than by
    // its own drag, and clears the mark 0.01 s later.
    static void moveRulerFromOutside(const QPointer<QObject>& owner, TimeLineView* ruler,
                                     const std::function<void()>& move);
    static void setTrackOperateBit(TracksView* tracks, std::int64_t bit, bool on);

private:
    // The current tool's canvas over the picture; the drawing canvas only
    // when `withDrawing`.
    void setToolCanvasHidden(bool hidden, bool withDrawing);
    // The overlay shows unless its row is switched off.
    static void showUnlessRowOff(platform::LayerView* view, TracksView* tracks,
                                 const engine::QVSourcePtr& source);
    engine::QVSourcePtr selectedClipSource() const;

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    Host& m_host;
    // Whether playback ran when the scrub began.
    bool m_resumeAfterScrub = false;
};

} // namespace app
