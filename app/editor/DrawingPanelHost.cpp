#include "app/editor/DrawingPanelHost.h"

#include "app/editor/AnnotationViewUpdates.h"
#include "app/editor/DelayedStep.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/timeline/SourceView.h"
#include "app/ui/LayerStyle.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "platform/ui/LayerView.h"

namespace app {

DrawingPanelHost::DrawingPanelHost(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorPanelArea& area,
                                   EditorModes& modes, EditorSources& sources, PanelHostEditor& editor)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_area(area), m_modes(modes), m_sources(sources),
      m_editor(editor)
{
}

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
        // The frame is the canvas's at the visit's start.
        m_views.drawContendView = new QVDrawContendView(m_views.editPlayView);
        if (const QWidget* canvasView = m_canvas.view())
            m_views.drawContendView->setGeometry(canvasView->geometry());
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
    const QPointer<QObject> owner = m_owner;
    panel->setRefreshHandle([owner, this](const QVariantMap& brushDict) {
        if (owner && m_views.drawContendView)
            m_views.drawContendView->setBrushDict(brushDict);
    });
    panel->setBeginInputHandle([owner, this] {
        if (owner)
            pauseWhilePlaying();
    });
    panel->setOperateHander([owner, this](DrawEditView*, int) {
        if (owner && m_views.drawContendView)
            AnnotationViewUpdates::fetchAndHide(m_editor, m_views.drawContendView->imageSource());
    });
}

void DrawingPanelHost::installCanvasHandlers(QVDrawContendView* drawingCanvas)
{
    const QPointer<QObject> owner = m_owner;
    const auto forward = [owner, this](void (DrawingPanelHost::*handler)(const engine::QVSourcePtr&)) {
        return [owner, this, handler](const engine::QVSourcePtr& source) {
            if (owner && source)
                (this->*handler)(source);
        };
    };
    const auto plain = [owner, this](void (DrawingPanelHost::*handler)()) {
        return [owner, this, handler] {
            if (owner)
                (this->*handler)();
        };
    };
    drawingCanvas->setCreateHandle(forward(&DrawingPanelHost::sketchCreated));
    drawingCanvas->setRefreshHandle(forward(&DrawingPanelHost::sketchRefreshed));
    drawingCanvas->setDeleteHandle(forward(&DrawingPanelHost::sketchDeleted));
    drawingCanvas->setAreaSelChangehandle([owner, this](bool on) {
        if (owner)
            areaSelectionChanged(on);
    });
    drawingCanvas->setCancelSelecthandle(plain(&DrawingPanelHost::selectionCancelled));
    drawingCanvas->setBeginInputHandle(plain(&DrawingPanelHost::pauseWhilePlaying));
    drawingCanvas->setShowSourceHandle(plain(&DrawingPanelHost::sourcesShown));
}

void DrawingPanelHost::pauseWhilePlaying()
{
    if (m_modes.isPlaying() && m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
}

void DrawingPanelHost::sketchCreated(const engine::QVSourcePtr& source)
{
    const double now = m_views.operatePlayToolView ? m_views.operatePlayToolView->currentTime() : 0.0;
    source->setStartTime(now > kNewSketchLead ? now - kNewSketchLead : 0.0);
    m_sources.addSourceToProjectWithoutRespond(source);
    if (m_views.timeLineView)
        m_views.timeLineView->setOutDrag(false);
    if (const engine::QVProjectPtr project = m_canvas.project()) {
        if (auto* current = qobject_cast<platform::LayerView*>(project->viewState().currentAnnotationItemView))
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
    if (const engine::QVProjectPtr project = m_canvas.project())
        project->removeSource(source, engine::QVProject::QVSourceHandleTypeNone);
    if (m_views.trackView)
        m_views.trackView->removeSource(source);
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
