#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorViews.h"

#include <QRectF>
#include <QSizeF>

namespace app {

// Keeps the timeline and the canvas in proportion to the project: the
// ruler's length, zoom and scroll follow the project's duration with the
// play head in sight and never past the end; the canvas fits the space left for it, zoomed as the
// play tool bar says; the tool overlays and side panels follow the canvas.
//
// Main thread only. Draws nothing.
class EditorTimelineFit
{
public:
    // Panels keep at least this height, their tops with their container's.
    static constexpr double kShortestPanel = 518;
    // Zoom values below this stand for "fit".
    static constexpr double kFitZoomBelow = 0.01;
    // Duration changes up to this leave the ruler alone.
    static constexpr double kDurationTolerance = 0.001;

    EditorTimelineFit(EditorViews& views, EditorCanvas& canvas, const EditorModes& modes);

    // The scale that fits a picture of `defaultSize` into `container`.
    static double fitScale(const QSizeF& container, const QSizeF& defaultSize);
    // The panels' frame in an area of `bounds`.
    static QRectF panelFrame(const QRectF& bounds);
    // The scroll position that brings a play head at `playHead` points into
    // a visible width over a scroll range; unchanged when it is in sight or
    // there is nothing to scroll.
    static float progressForPlayHead(float progress, float playHead, float visibleWidth, float scrollRange);

    // The ruler laid itself out: the play tool bar's time, the bottom bar's
    // scroll slider and the rows follow it.
    void timeLineUpdated(double currentTime, float progress, float sliderPercent);
    void adjustTimeLine();
    void adjustTimeLineForCurrentTime(float time);
    void adjustTimeLineForCurrentTime(float time, double projectDuration);
    void updateEditView();
    // Fits the canvas only: on the preview board, or in the preview area.
    void updateEditViewForPreview(bool onBoard);

private:
    // Fits the canvas into `container`: the whole picture, or zoomed as the
    // play tool bar says.
    void fitCanvas(const QWidget* container, bool fitWhole);

    EditorViews& m_views;
    EditorCanvas& m_canvas;
    const EditorModes& m_modes;
};

} // namespace app
