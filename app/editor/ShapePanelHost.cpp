#include "app/editor/ShapePanelHost.h"

#include "app/editor/AnnotationViewUpdates.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/ShapeInfoDict.h"
#include "app/editor/WeakHandler.h"
#include "app/ui/LayerStyle.h"

#include <algorithm>

namespace app {

ShapePanelHost::ShapePanelHost(QObject* owner, EditorViews& views, EditorCanvas& canvas,
                               EditorPanelArea& area, const EditorModes& modes, EditorSources& sources,
                               ShapeEditViewDelegate& panelDelegate,
                               ShapeAreaSelectViewDelegate& canvasDelegate, PanelHostEditor& editor)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_area(area), m_modes(modes), m_sources(sources),
      m_panelDelegate(panelDelegate), m_canvasDelegate(canvasDelegate), m_editor(editor)
{}

void ShapePanelHost::showShapeEditView(bool, const engine::QVSourcePtr& source)
{
    if (!m_views.shapeEditView)
        m_views.shapeEditView = new ShapeEditView;
    ShapeEditView* panel = m_views.shapeEditView;
    panel->setDelegate(&m_panelDelegate);
    if (m_views.editToolView)
        panel->setGeometry(m_views.editToolView->rect());
    installPanelHandlers(panel);

    if (!m_views.shapeAreaSelectView) {
        // The frame is the canvas's at the visit's start.
        m_views.shapeAreaSelectView = new ShapeAreaSelectView(m_views.editPlayView);
        if (const QWidget* canvasView = m_canvas.view())
            m_views.shapeAreaSelectView->setGeometry(canvasView->geometry());
    }
    ShapeAreaSelectView* shapeCanvas = m_views.shapeAreaSelectView;
    if (const engine::QVProjectPtr project = m_canvas.project())
        shapeCanvas->setProjectScale(project->viewState().scale);
    setLayerBackground(shapeCanvas, Qt::transparent);
    shapeCanvas->setDelegate(&m_canvasDelegate);
    installCanvasHandlers(shapeCanvas);
    shapeCanvas->show();
    shapeCanvas->raise();

    if (source) {
        const ShapeInfoDict own = ShapeInfoDict::ofSource(source);
        shapeCanvas->setSourceDict(own);
        shapeCanvas->setImageSource(source);
        panel->setSourceDict(own);
    } else {
        shapeCanvas->setImageSource(nullptr);
        panel->setSourceDict(ShapeInfoDict::initialDict());
        shapeCanvas->setSourceDict(panel->sourceDict());
    }
    m_area.show(panel);
}

void ShapePanelHost::removeShapeEditView()
{
    if (ShapeEditView* panel = m_views.shapeEditView) {
        m_area.drop(panel);
        m_views.shapeEditView = nullptr;
    }
    if (ShapeAreaSelectView* shapeCanvas = m_views.shapeAreaSelectView) {
        shapeCanvas->hide();
        shapeCanvas->deleteLater();
        m_views.shapeAreaSelectView = nullptr;
    }
}

void ShapePanelHost::installPanelHandlers(ShapeEditView* panel)
{
    panel->setRefreshHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::panelRefreshed));
    panel->setBeginInputHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::pauseWhilePlaying));
}

void ShapePanelHost::installCanvasHandlers(ShapeAreaSelectView* shapeCanvas)
{
    shapeCanvas->setShapeSaveHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::shapeSaved));
    shapeCanvas->setSelectHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::shapeSelected));
    shapeCanvas->setDeleteSourceHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::shapeDeleted));
    shapeCanvas->setRefreshHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::shapeRefreshed));
    shapeCanvas->setCancelSelectHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::selectionCancelled));
    shapeCanvas->setBeginInputHandle(whileOwnerAlive(m_owner, this, &ShapePanelHost::pauseWhilePlaying));
}

void ShapePanelHost::pauseWhilePlaying()
{
    if (m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
}

void ShapePanelHost::panelRefreshed(ShapeEditView* panel)
{
    ShapeAreaSelectView* shapeCanvas = m_views.shapeAreaSelectView;
    if (!panel || !shapeCanvas)
        return;
    shapeCanvas->setSourceDict(panel->sourceDict());
    // The panel edits the very dictionary of a shape of the project, or
    // the one the next shape is drawn with.
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    const engine::QVProject::SourceList& annotations = project->annotations();
    if (std::any_of(annotations.begin(), annotations.end(), [panel](const engine::QVSourcePtr& source) {
            return EditorSourceKinds::isShape(*source) &&
                   panel->sourceDict().isSameDictionary(ShapeInfoDict::ofSource(source));
        }))
        m_editor.projectChanged();
}

void ShapePanelHost::shapeSaved(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    m_sources.projectRefreshSource(source, true, false, false);
    if (m_views.shapeEditView)
        m_views.shapeEditView->setSourceDict(ShapeInfoDict::ofSource(source));
    if (m_views.timeLineView)
        m_views.timeLineView->setOutDrag(false);
    // The shape canvas draws the shape while the tool lasts.
    AnnotationViewUpdates::fetchAndHide(m_editor, source);
    QVUndoManager::defaultManager().addSource(source);
}

void ShapePanelHost::shapeSelected(const engine::QVSourcePtr& source)
{
    if (source && m_views.shapeEditView)
        m_views.shapeEditView->setSourceDict(ShapeInfoDict::ofSource(source));
}

void ShapePanelHost::selectionCancelled()
{
    if (const engine::QVProjectPtr project = m_canvas.project())
        project->setCurrentSource(nullptr);
    if (!m_views.shapeEditView)
        return;
    m_views.shapeEditView->setSourceDict(ShapeInfoDict::newShapeInfoDict());
    // The next shape is drawn into the fresh dictionary, never into the one
    // the ended selection's source keeps.
    if (m_views.shapeAreaSelectView)
        m_views.shapeAreaSelectView->setSourceDict(m_views.shapeEditView->sourceDict(), false);
}

void ShapePanelHost::shapeDeleted(const engine::QVSourcePtr& source)
{
    m_sources.removeSource(source);
}

void ShapePanelHost::shapeRefreshed(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    AnnotationViewUpdates::fetchAndGiveSource(m_editor, source);
    if (TracksView* tracks = m_views.trackView) {
        tracks->reloadSource(source);
        tracks->selectSourceWithoutRespond(source);
    }
}

} // namespace app
