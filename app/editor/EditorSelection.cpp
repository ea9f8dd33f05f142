#include "app/editor/EditorSelection.h"

#include "app/editor/EditorSourceKinds.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/model/QVTextSource.h"
#include "platform/ui/LayerView.h"

#include <algorithm>

namespace app {

EditorSelection::EditorSelection(EditorViews& views, EditorCanvas& canvas, const EditorModes& modes,
                                 const EditorEditOperations& operations, EditorSources& sources,
                                 SourceViewFetch& fetch)
    : m_views(views), m_canvas(canvas), m_modes(modes), m_operations(operations), m_sources(sources), m_fetch(fetch)
{
}

engine::QVSourcePtr EditorSelection::selectedClip() const
{
    SourceView* selected = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    return selected ? selected->source() : nullptr;
}

engine::QVProject::SourceList EditorSelection::imagesShownNow(bool (*kind)(const engine::QVSource&)) const
{
    engine::QVProject::SourceList images = m_sources.returnCurrentTimeSourcesWithSourceType(engine::QVSource::ImageSource);
    images.removeIf([kind](const engine::QVSourcePtr& source) { return !kind(*source); });
    return images;
}

void EditorSelection::trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source)
{
    if (m_modes.isPlaying())
        return;
    switch (m_modes.operateType()) {
    case EditorModes::ShapeTool:
        // Without its canvas the shape tool is not up yet: nothing settles.
        if (!m_views.shapeAreaSelectView)
            return;
        rebuildShapes(source);
        break;
    case EditorModes::TextTool:
        rebuildTexts(source);
        break;
    case EditorModes::DrawingTool:
        rebuildDrawings();
        break;
    default:
        break;
    }
    purgeEmptyTexts();
}

void EditorSelection::rebuildShapes(const engine::QVSourcePtr& selected)
{
    const QPointer<ShapeAreaSelectView> shapes = m_views.shapeAreaSelectView;
    const engine::QVProject::SourceList shown = imagesShownNow(&EditorSourceKinds::isShape);
    shapes->keepStickerViewsOf(shown, selected);
    shapes->setHidden(false);
    for (const engine::QVSourcePtr& shape : shown) {
        m_fetch.fetchSource(shape, [shapes, shape, selected](platform::LayerView* view) {
            view->setHidden(true);
            if (!shapes)
                return;
            shapes->addSource(shape, view);
            if (selected == shape)
                shapes->selectSource(shape);
        });
    }
}

void EditorSelection::rebuildTexts(const engine::QVSourcePtr& selected)
{
    const QPointer<InputTextView> texts = m_views.inputTextView;
    const engine::QVProject::SourceList shown =
        m_sources.returnCurrentTimeSourcesWithSourceType(engine::QVSource::TextSource);
    if (texts)
        texts->removeAllAnitextView();
    for (const engine::QVSourcePtr& text : shown) {
        m_fetch.fetchSource(text, [texts, text, selected](platform::LayerView* view) {
            view->setHidden(true);
            if (!texts)
                return;
            texts->createNewTextViewWithSource(text);
            if (selected == text)
                texts->selectSource(text);
        });
    }
}

void EditorSelection::rebuildDrawings()
{
    m_sources.showAllAnnotItemViewsExceptSource(nullptr);
    const engine::QVSourcePtr clip = selectedClip();
    QVDrawContendView* canvas = m_views.drawContendView;
    if (!clip || SourceView::sourceTypeWithSource(clip) != SourceView::DrawingKind) {
        resetDrawingTool();
        return;
    }
    // The drawing being edited stays as it is; another one is taken up
    // afresh.
    if (canvas && canvas->imageSource() == clip) {
        showDrawingsOnCanvas();
        return;
    }
    resetDrawingTool();
    showDrawingsOnCanvas();
    if (canvas) {
        canvas->selectSource(clip);
        canvas->drawImageSource(clip);
    }
}

void EditorSelection::showDrawingsOnCanvas()
{
    const QPointer<QVDrawContendView> canvas = m_views.drawContendView;
    for (const engine::QVSourcePtr& drawing : imagesShownNow(&EditorSourceKinds::isDrawing)) {
        m_fetch.fetchSource(drawing, [canvas, drawing](platform::LayerView* view) {
            view->setHidden(true);
            if (canvas)
                canvas->addImageSource(drawing);
        });
    }
}

void EditorSelection::resetDrawingTool()
{
    if (QVDrawContendView* canvas = m_views.drawContendView) {
        canvas->removeAllStickerViews();
        canvas->saveDrawViewData();
        canvas->clearQVDrawViewData();
    }
    if (m_views.drawEditView)
        m_views.drawEditView->resetData();
}

void EditorSelection::purgeEmptyTexts()
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project || selectedClip())
        return;
    bool removed = false;
    // A copy: removing changes the project's list.
    const engine::QVProject::SourceList annotations = project->annotations();
    for (const engine::QVSourcePtr& source : annotations) {
        const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(source);
        if (!text || !text->text().isEmpty())
            continue;
        project->removeSource(text, engine::QVProject::QVSourceHandleTypeNone);
        if (m_views.trackView)
            m_views.trackView->removeSource(text);
        removed = true;
    }
    if (removed)
        m_canvas.reloadData(1);
}

void EditorSelection::updateOperateToolsStatus()
{
    if (m_views.operateEditToolView)
        m_views.operateEditToolView->setEnableType(m_operations.operateToolsEnableType());
    isContantVideoSource();
}

void EditorSelection::isContantVideoSource()
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!m_views.operatePlayToolView || !project)
        return;
    const engine::QVProject::SourceList& clips = project->assetClips();
    m_views.operatePlayToolView->setZoomBtnEnable(
        std::any_of(clips.begin(), clips.end(), [](const engine::QVSourcePtr& clip) {
            return clip->sourceType() == engine::QVSource::VideoSource;
        }));
}

void EditorSelection::updatePreviewStatus()
{
    if (!m_views.timeLineView)
        return;
    const engine::QVSourcePtr clip = selectedClip();
    const bool clipAllowsPreview = !clip || EditorSourceKinds::isMainClip(*clip);
    m_views.timeLineView->setCanPreview(!m_modes.isPlaying() && !m_modes.isExporting() && clipAllowsPreview);
}

} // namespace app
