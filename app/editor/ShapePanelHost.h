#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorPanelArea.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorViews.h"
#include "app/editor/PanelHostEditor.h"

#include <QPointer>

namespace app {

// The editor's side of the shape tool: it puts up the shape panel in the
// panel area and the shape canvas over the preview, seeds both with one
// shared shape information dictionary (a new shape's, or the picked
// shape's own), adds each saved shape to the project, the timeline and the
// undo history, and keeps the timeline in step with the canvas. Both views
// are made for a visit and deleted when it ends.
//
// Handlers hold the editor (`owner`) weakly and do nothing once it is
// gone. Main thread only; draws nothing.
class ShapePanelHost
{
public:
    ShapePanelHost(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorPanelArea& area,
                   const EditorModes& modes, EditorSources& sources, ShapeEditViewDelegate& panelDelegate,
                   ShapeAreaSelectViewDelegate& canvasDelegate, PanelHostEditor& editor);

    // Shows the shape tool's views (whatever `show` says); with a source
    // they edit its own dictionary.
    void showShapeEditView(bool show, const engine::QVSourcePtr& source);
    void removeShapeEditView();

private:
    void installPanelHandlers(ShapeEditView* panel);
    void installCanvasHandlers(ShapeAreaSelectView* shapeCanvas);
    void pauseWhilePlaying();
    void panelRefreshed(ShapeEditView* panel);

    void shapeSaved(const engine::QVSourcePtr& source);
    void shapeSelected(const engine::QVSourcePtr& source);
    void selectionCancelled();
    void shapeDeleted(const engine::QVSourcePtr& source);
    void shapeRefreshed(const engine::QVSourcePtr& source);

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorPanelArea& m_area;
    const EditorModes& m_modes;
    EditorSources& m_sources;
    ShapeEditViewDelegate& m_panelDelegate;
    ShapeAreaSelectViewDelegate& m_canvasDelegate;
    PanelHostEditor& m_editor;
};

} // namespace app
