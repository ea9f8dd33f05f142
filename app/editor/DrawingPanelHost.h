#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorPanelArea.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorViews.h"
#include "app/editor/PanelHostEditor.h"

#include <QPointer>

namespace app {

// The editor's side of the drawing tool: it puts up the brush panel in the
// panel area and the drawing canvas over the preview, adds each new sketch
// to the project at the play position, keeps the timeline and the engine
// canvas's views in step with the drawing canvas, and hands the sketches
// under the play head to the canvas when its area selection is switched
// on. Each visit starts from the initial brush.
//
// The drawing canvas records its own undo steps; nothing here does. A
// canvas with unsaved strokes is told to save them and stays a second
// before it goes; the editor's current tool is then set up afresh.
// Handlers and that delayed step hold the editor (`owner`) weakly and do
// nothing once it is gone. Main thread only; draws nothing.
class DrawingPanelHost
{
public:
    // A canvas with unsaved strokes stays this long after it was told to
    // save them.
    static constexpr double kSaveDelay = 1.0;
    // A new sketch starts this long before the play head (not before 0).
    static constexpr double kNewSketchLead = 0.01;

    DrawingPanelHost(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorPanelArea& area,
                     EditorModes& modes, EditorSources& sources, PanelHostEditor& editor);

    // Shows the drawing tool's views; with a source the canvas edits it.
    void showQVDrawViewWithSource(const engine::QVSourcePtr& source);
    // Takes them down, the canvas once its strokes are saved.
    void removeQVDrawView();

private:
    void installPanelHandlers(DrawEditView* panel);
    void installCanvasHandlers(QVDrawContendView* drawingCanvas);
    void pauseWhilePlaying();
    void brushChanged(const QVariantMap& brushDict);
    void brushButtonClicked(DrawEditView* panel, int operation);
    void dropCanvasLater(QVDrawContendView* drawingCanvas);

    void sketchCreated(const engine::QVSourcePtr& source);
    void sketchRefreshed(const engine::QVSourcePtr& source);
    void sketchDeleted(const engine::QVSourcePtr& source);
    void selectionCancelled();
    void sourcesShown();
    void areaSelectionChanged(bool on);

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorPanelArea& m_area;
    EditorModes& m_modes;
    EditorSources& m_sources;
    PanelHostEditor& m_editor;
};

} // namespace app
