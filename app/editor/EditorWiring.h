#pragma once

#include "app/editor/EditorAreaLayout.h"
#include "app/editor/EditorEditOperations.h"
#include "app/editor/EditorPlayControls.h"
#include "app/editor/EditorScrubbing.h"
#include "app/editor/EditorTimelineFit.h"
#include "app/editor/EditorTrackCallbacks.h"
#include "app/editor/EditorViews.h"

#include <QObject>

#include <functional>

namespace app {

// Connects the editor's bars to its logic: the edit tool's operations, the
// play tool bar's and the preview board's reports, the ruler's relayouts,
// drags and hover, the track area's reports and the sliders under it; and
// sets the bars' starting values. Every
// handler holds the editor (`owner`) weakly and does nothing once it is
// gone; the tear-down clears them all.
//
// Main thread only.
class EditorWiring
{
public:
    // Pixels before time 0 on the ruler and the rows alike.
    static constexpr float kFrontOffset = 76;
    static constexpr float kMinZoomValue = 0.5f;
    static constexpr float kMaxZoomValue = 4.0f;

    EditorWiring(QObject* owner, EditorViews& views) : m_owner(owner), m_views(views) {}

    void connectEditTool(EditorEditOperations& operations);
    void connectPlayTool(EditorPlayControls& controls);
    // The splitter moves the boundary between the upper area and the
    // timeline area, and the canvas fits its new room.
    void connectSplitter(EditorAreaLayout& areas, EditorTimelineFit& fit);
    // `updateOperateToolsStatus` follows every relayout of the ruler.
    void connectTimeline(EditorTimelineFit& fit, std::function<void()> updateOperateToolsStatus);
    void connectTrackArea(EditorScrubbing& scrubbing, EditorTrackCallbacks& callbacks);
    void connectPlayBoard(EditorPlayControls& controls);
    // Clears every handler the editor installed.
    void disconnectAll();

private:
    // `step` wrapped to run only while the editor is there.
    template<typename Step>
    auto guarded(Step step) const
    {
        return [owner = m_owner, step = std::move(step)](auto... args) {
            if (owner)
                step(args...);
        };
    }

    QPointer<QObject> m_owner;
    EditorViews& m_views;
};

} // namespace app
