#include "app/editor/EditorCanvasCallbacks.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/DelayedStep.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/ShapeInfoDict.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/model/QVSourceParameter.h"
#include "platform/foundation/Dispatch.h"

namespace app {

namespace {

bool isText(const engine::QVSource& source)
{
    return source.sourceType() == engine::QVSource::TextSource;
}

} // namespace

EditorCanvasCallbacks::EditorCanvasCallbacks(QObject* owner, EditorViews& views, EditorCanvas& canvas,
                                             EditorModes& modes, Host& host)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_modes(modes), m_host(host)
{
}

void EditorCanvasCallbacks::later(double seconds, std::function<void()> step)
{
    runLaterWhileAlive(m_owner, seconds, std::move(step));
}

int EditorCanvasCallbacks::topToolsOperateType() const
{
    return m_views.topToolsView ? m_views.topToolsView->operateType() : EditorModes::NoTool;
}

// --- Playback ---

void EditorCanvasCallbacks::playAtTime(double time)
{
    if (m_modes.isPreview()) {
        if (m_views.playBoardView)
            m_views.playBoardView->setCurrentTime(float(time));
        return;
    }
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->setCurrentTime(time);
    if (m_views.timeLineView)
        m_views.timeLineView->updateCurrentTime(time);
    if (m_views.trackView)
        m_views.trackView->setCurrentTime(time);
}

void EditorCanvasCallbacks::playFinished()
{
    m_modes.setIsPlaying(false);
    if (PlayBoardView* board = m_views.playBoardView) {
        board->setIsPlaying(false);
        if (m_modes.isPreview())
            board->setCurrentTime(0);
    }
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->setCurrentTime(0);
    if (m_views.trackView)
        m_views.trackView->setCurrentTime(0);
    if (m_views.timeLineView)
        m_views.timeLineView->setCurrentTime(0, 0);
    later(kRewindDelay, [this] { m_modes.seekToTime(0, true, false); });
}

// --- Picks on the canvas ---

void EditorCanvasCallbacks::selectedSource(const engine::QVSourcePtr& source,
                                           engine::QVBaseAnnotationItemView* sourceView)
{
    if (!source)
        return;
    const int tool = m_modes.operateType();
    if (source->sourceType() == engine::QVSource::VideoSource) {
        if (m_views.trackView)
            m_views.trackView->diselectAllViews();
    } else if (isText(*source) && tool == EditorModes::TextTool) {
        InputTextView* texts = m_views.inputTextView;
        if (texts && texts->source() != source) {
            texts->setIsOnlySelectText(true);
            texts->selectSource(source);
        }
    } else if (EditorSourceKinds::isShape(*source) && tool == EditorModes::ShapeTool) {
        // The shape canvas draws the picked shape itself.
        if (m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->selectSource(source);
        if (sourceView)
            sourceView->setHidden(true);
        if (m_views.shapeEditView)
            m_views.shapeEditView->setSourceDict(ShapeInfoDict::ofSource(source));
    } else if (EditorSourceKinds::isDrawing(*source) && tool == EditorModes::DrawingTool) {
        if (m_views.drawContendView)
            m_views.drawContendView->selectSource(source);
    }
    if (m_views.trackView)
        m_views.trackView->selectSourceWithoutRespond(source);
    m_host.updateOperateToolsStatus();
    m_host.updatePreviewStatus();
}

void EditorCanvasCallbacks::doubleTapSourceView(engine::QVBaseAnnotationItemView* sourceView)
{
    const QPointer<engine::QVBaseAnnotationItemView> view(sourceView);
    const QPointer<QObject> owner = m_owner;
    platform::Dispatch::async([this, owner, view] {
        if (!owner || !view || !view->source())
            return;
        const engine::QVSourcePtr source = view->source();
        if (EditorSourceKinds::isShape(*source))
            doubleTapShape(view, source);
        else if (EditorSourceKinds::isDrawing(*source))
            doubleTapDrawing(view, source);
        else if (isText(*source))
            doubleTapText(source);
    });
}

void EditorCanvasCallbacks::doubleTapShape(engine::QVBaseAnnotationItemView* sourceView,
                                           const engine::QVSourcePtr& source)
{
    sourceView->setHidden(true);
    if (topToolsOperateType() == EditorModes::ShapeTool) {
        if (m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->selectSource(source);
        return;
    }
    if (m_views.topToolsView)
        m_views.topToolsView->setOperateType(EditorModes::ShapeTool);
    m_modes.setOperateType(EditorModes::ShapeTool, true, nullptr);
    m_host.updatePreviewStatus();
    m_host.trackViewSelectTimeFinishWithSelectSource(source);
}

void EditorCanvasCallbacks::doubleTapDrawing(engine::QVBaseAnnotationItemView* sourceView,
                                             const engine::QVSourcePtr& source)
{
    sourceView->setHidden(true);
    if (m_views.topToolsView)
        m_views.topToolsView->setOperateType(EditorModes::DrawingTool);
    m_modes.setOperateType(EditorModes::DrawingTool, true, source);
    if (m_views.trackView)
        m_views.trackView->selectSource(source);
    m_host.updatePreviewStatus();
    // The drawing is taken back into the drawing view for editing.
    if (QVDrawContendView* canvas = m_views.drawContendView) {
        canvas->selectSource(source);
        canvas->drawImageSource(source);
    }
}

void EditorCanvasCallbacks::doubleTapText(const engine::QVSourcePtr& source)
{
    const bool inTextTool = topToolsOperateType() == EditorModes::TextTool;
    if (!inTextTool) {
        if (m_views.topToolsView)
            m_views.topToolsView->setOperateType(EditorModes::TextTool);
        m_modes.setOperateType(EditorModes::TextTool, true, nullptr);
    }
    if (m_views.inputTextView)
        m_views.inputTextView->selectSource(source);
    // An open colour panel follows the text now picked.
    if (inTextTool && SnapwellModel::shareModel().colorPanelEnabled() && m_views.textEditInfoView)
        m_views.textEditInfoView->changeColorPanelColor(m_views.textEditInfoView->textColorBtn());
    later(kTypingDelay, [this] {
        if (m_views.inputTextView)
            m_views.inputTextView->clickKeyboardWithType(InputTextView::EditKey);
    });
    if (!inTextTool)
        m_host.updatePreviewStatus();
}

// --- Moves on the canvas ---

void EditorCanvasCallbacks::didBeginChangeKeyFrameParameterWithSource(const engine::QVSourcePtr& source)
{
    const int tool = topToolsOperateType();
    if (!source || !EditorSourceKinds::isImageOfSubType(*source, engine::QVSource::DrawingSubType) ||
        (tool != EditorModes::DrawingTool && tool != EditorModes::ShapeTool))
        return;
    // The tool's own overlay shows the item while it moves.
    auto* item = qobject_cast<engine::QVBaseAnnotationItemView*>(m_canvas.fetchSourceViewFromSource(source));
    if (!item)
        return;
    if (item->isSelected())
        item->setIsSelected(false);
    if (item->contentView())
        item->contentView()->setHidden(true);
}

void EditorCanvasCallbacks::didEndKeyFrameParameterWithSource(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    // An item moved, turned or resized on the canvas keeps its new place.
    m_host.projectChanged();
    if (EditorSourceKinds::isImageOfSubType(*source, engine::QVSource::DrawingSubType)) {
        if (m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->updateStickerViewFrameFinish(true);
    } else if (EditorSourceKinds::isImageOfSubType(*source, EditorSourceKinds::kDrawingCanvasSubType)) {
        if (m_views.drawContendView)
            m_views.drawContendView->updateStickerViewFrameFinish(true);
    } else if (isText(*source)) {
        if (m_views.inputTextView)
            m_views.inputTextView->updateStickerViewFrameFinish(true);
    }
}

void EditorCanvasCallbacks::movingEditView()
{
    const QWidget* canvas = m_canvas.view();
    if (!canvas)
        return;
    QWidget* overlay = nullptr;
    switch (m_modes.operateType()) {
    case EditorModes::TextTool:
        overlay = m_views.inputTextView;
        break;
    case EditorModes::ShapeTool:
        overlay = m_views.shapeAreaSelectView;
        break;
    case EditorModes::DrawingTool:
        overlay = m_views.drawContendView;
        break;
    default:
        break;
    }
    if (overlay)
        overlay->setGeometry(canvas->geometry());
}

} // namespace app
