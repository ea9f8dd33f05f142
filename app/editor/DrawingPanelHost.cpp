#include "app/editor/DrawingPanelHost.h"

#include "app/editor/AnnotationViewUpdates.h"
#include "app/editor/DelayedStep.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/WeakHandler.h"
#include "app/editor/timeline/SourceView.h"
#include "app/ui/LayerStyle.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "platform/ui/LayerView.h"

namespace app {

DrawingPanelHost::DrawingPanelHost(QObject* owner, EditorViews& views, EditorCanvas& canvas,
                                   EditorPanelArea& area, EditorModes& modes, EditorSources& sources,
                                   PanelHostEditor& editor)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_area(area), m_modes(modes), m_sources(sources),
      m_editor(editor)
{}

void DrawingPanelHost::showQVDrawViewWithSource(const engine::QVSourcePtr& source)
{
    if (!m_views.drawEditView)
        m_views.drawEditView = new DrawEditView;
    DrawEditView* panel = m_views.drawEditView;
    if (m_views.editToolView)
        panel->setGeometry(m_views.editToolView->rect());
    // Each visit starts from the initial brush.
    panel->setBrushDict(DrawEditView::originalInfoDict());
    installPanelHandlers(panel);
    m_area.show(panel);

    if (!m_views.drawContendView) {
        // The frame is the canvas's at the visit's start; the drawing
        // canvas keeps that size.
        const QWidget* canvasView = m_canvas.view();
        m_views.drawContendView =
            new QVDrawContendView(canvasView ? canvasView->geometry() : QRect(), m_views.editPlayView);
    }
    QVDrawContendView* drawingCanvas = m_views.drawContendView;
    drawingCanvas->setBrushDict(panel->brushDict());
    if (const engine::QVProjectPtr project = m_canvas.project())
        drawingCanvas->setProjectScale(project->viewState().scale);
    installCanvasHandlers(drawingCanvas);
    if (source)
        drawingCanvas->setImageSource(source);
    setLayerBackground(drawingCanvas, Qt::transparent);
    drawingCanvas->show();
    drawingCanvas->raise();
}

void DrawingPanelHost::removeQVDrawView()
{
    if (DrawEditView* panel = m_views.drawEditView) {
        m_area.drop(panel);
        m_views.drawEditView = nullptr;
    }
    QVDrawContendView* drawingCanvas = m_views.drawContendView;
    if (!drawingCanvas)
        return;
    if (drawingCanvas->needSaveData()) {
        drawingCanvas->saveDrawViewData();
        dropCanvasLater(drawingCanvas);
        return;
    }
    drawingCanvas->hide();
    drawingCanvas->deleteLater();
    m_views.drawContendView = nullptr;
}

void DrawingPanelHost::dropCanvasLater(QVDrawContendView* drawingCanvas)
{
    const QPointer<QVDrawContendView> saving(drawingCanvas);
    runLaterWhileAlive(m_owner, kSaveDelay, [this, saving] {
        if (saving) {
            // A later visit may have made a canvas of its own meanwhile.
            if (m_views.drawContendView == saving)
                m_views.drawContendView = nullptr;
            saving->hide();
            saving->deleteLater();
        }
        m_modes.setOperateType(m_modes.operateType());
    });
}

void DrawingPanelHost::installPanelHandlers(DrawEditView* panel)
{
    panel->setRefreshHandle(whileOwnerAlive(m_owner, this, &DrawingPanelHost::brushChanged));
    panel->setBeginInputHandle(whileOwnerAlive(m_owner, this, &DrawingPanelHost::pauseWhilePlaying));
    panel->setOperateHander(whileOwnerAlive(m_owner, this, &DrawingPanelHost::brushButtonClicked));
}

void DrawingPanelHost::installCanvasHandlers(QVDrawContendView* drawingCanvas)
{
    drawingCanvas->setCreateHandle(whileOwnerAlive(m_owner, this, &DrawingPanelHost::sketchCreated));
    drawingCanvas->setRefreshHandle(whileOwnerAlive(m_owner, this, &DrawingPanelHost::sketchRefreshed));
    drawingCanvas->setDeleteHandle(whileOwnerAlive(m_owner, this, &DrawingPanelHost::sketchDeleted));
    drawingCanvas->setAreaSelChangehandle(
        whileOwnerAlive(m_owner, this, &DrawingPanelHost::areaSelectionChanged));
    drawingCanvas->setCancelSelecthandle(
        whileOwnerAlive(m_owner, this, &DrawingPanelHost::selectionCancelled));
    drawingCanvas->setBeginInputHandle(whileOwnerAlive(m_owner, this, &DrawingPanelHost::pauseWhilePlaying));
    drawingCanvas->setShowSourceHandle(whileOwnerAlive(m_owner, this, &DrawingPanelHost::sourcesShown));
}

void DrawingPanelHost::pauseWhilePlaying()
{
    if (m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
}

void DrawingPanelHost::brushChanged(const QVariantMap& brushDict)
{
    if (m_views.drawContendView)
        m_views.drawContendView->setBrushDict(brushDict);
}

void DrawingPanelHost::brushButtonClicked(DrawEditView*, int)
{
    if (m_views.drawContendView)
        AnnotationViewUpdates::fetchAndHide(m_editor, m_views.drawContendView->imageSource());
}

void DrawingPanelHost::sketchCreated(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    const double now = m_views.operatePlayToolView ? m_views.operatePlayToolView->currentTime() : 0.0;
    source->setStartTime(now > kNewSketchLead ? now - kNewSketchLead : 0.0);
    m_sources.addSourceToProjectWithoutRespond(source);
    if (m_views.timeLineView)
        m_views.timeLineView->setOutDrag(false);
    if (const engine::QVProjectPtr project = m_canvas.project()) {
        if (auto* current =
                qobject_cast<platform::LayerView*>(project->viewState().currentAnnotationItemView))
            current->setHidden(true);
    }
    const QPointer<QVDrawContendView> drawingCanvas = m_views.drawContendView;
    m_editor.fetchSource(source, [drawingCanvas](platform::LayerView* view) {
        if (view)
            view->setHidden(true);
        if (drawingCanvas)
            drawingCanvas->hideStickerView();
    });
}

void DrawingPanelHost::sketchRefreshed(const engine::QVSourcePtr& source)
{
    AnnotationViewUpdates::fetchAndGiveSource(m_editor, source);
    m_editor.updateOperateToolsStatus();
}

void DrawingPanelHost::sketchDeleted(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    m_sources.removeSource(source);
    m_canvas.reloadData(1);
}

void DrawingPanelHost::selectionCancelled()
{
    if (const engine::QVProjectPtr project = m_canvas.project())
        project->setCurrentSource(nullptr);
    m_canvas.reloadData(1);
    m_editor.updateOperateToolsStatus();
}

void DrawingPanelHost::sourcesShown()
{
    m_sources.showAllAnnotItemViewsExceptSource(nullptr);
    m_editor.updatePreviewStatus();
}

void DrawingPanelHost::areaSelectionChanged(bool on)
{
    if (!on)
        return;
    m_sources.showAllAnnotItemViewsExceptSource(nullptr);
    const SourceView* picked = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    const engine::QVSourcePtr selected = picked ? picked->source() : nullptr;
    const QPointer<QVDrawContendView> drawingCanvas = m_views.drawContendView;
    if (!selected || !drawingCanvas || selected == drawingCanvas->imageSource() ||
        SourceView::sourceTypeWithSource(selected) != SourceView::DrawingKind)
        return;
    for (const engine::QVSourcePtr& image :
         m_sources.returnCurrentTimeSourcesWithSourceType(engine::QVSource::ImageSource)) {
        if (!EditorSourceKinds::isDrawing(*image))
            continue;
        m_editor.fetchSource(image, [drawingCanvas, image, selected](platform::LayerView* view) {
            if (auto* item = qobject_cast<engine::QVBaseAnnotationItemView*>(view)) {
                item->setIsSelected(false);
                if (item->contentView())
                    item->contentView()->setHidden(true);
            }
            if (view)
                view->setHidden(true);
            if (!drawingCanvas)
                return;
            drawingCanvas->addImageSource(image);
            if (image == selected)
                drawingCanvas->selectSource(image);
        });
    }
}

} // namespace app
