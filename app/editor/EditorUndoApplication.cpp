#include "app/editor/EditorUndoApplication.h"

#include "app/editor/ClipRecordReplay.h"
#include "app/editor/DelayedStep.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoPayload.h"
#include "app/editor/timeline/SourceView.h"

#include <algorithm>

namespace app {

namespace {

bool isShape(const engine::QVSourcePtr& source)
{
    return EditorSourceKinds::isShape(*source);
}

bool isDrawing(const engine::QVSourcePtr& source)
{
    return EditorSourceKinds::isDrawing(*source);
}

bool isText(const engine::QVSourcePtr& source)
{
    return source->sourceType() == engine::QVSource::TextSource;
}

} // namespace

EditorUndoApplication::EditorUndoApplication(QObject* owner, EditorViews& views, EditorCanvas& canvas,
                                             EditorModes& modes, Host& host)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_modes(modes), m_host(host)
{}

void EditorUndoApplication::undoManagerNoti(const platform::Notification& notification)
{
    if (m_modes.isPlaying()) {
        if (m_views.operatePlayToolView)
            m_views.operatePlayToolView->pause();
        else
            m_modes.pause();
    }
    // A step belongs to the project this editor shows; an empty editor has
    // nothing to bring in line.
    if (!m_canvas.project())
        return;
    if (const std::optional<UndoPayload> payload = UndoPayload::fromNotification(notification)) {
        if (payload->type == UndoPayload::kSourceType) {
            const engine::QVSourcePtr source = payload->data.value<engine::QVSourcePtr>();
            if (source && payload->action == UndoPayload::kAddAction)
                putBack(source);
            else if (source && payload->action == UndoPayload::kDeleteAction)
                takeOut(source);
        } else if (payload->type == UndoPayload::kUpdateSourceInfoType) {
            applyClipRecords(payload->data.toList());
        } else if (payload->type == UndoPayload::kTrackLayerType && m_views.trackView) {
            if (payload->action == UndoPayload::kInsertAction)
                m_views.trackView->insertLayer(payload->data.toMap());
            else if (payload->action == UndoPayload::kRemoveAction)
                m_views.trackView->removeLayer(payload->data.toMap());
        }
    }
    realignWithProject();
}

void EditorUndoApplication::putBack(const engine::QVSourcePtr& source)
{
    m_host.projectRefreshSource(source, false, false, true);
    switch (m_modes.operateType()) {
    case EditorModes::ShapeTool:
        if (isShape(source) && m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->createStickViewWithSource(source);
        break;
    case EditorModes::DrawingTool:
        if (isDrawing(source))
            showDrawingWhenItsViewComes(source);
        break;
    case EditorModes::TextTool:
        if (isText(source) && m_views.inputTextView)
            m_views.inputTextView->createNewTextViewWithSource(source);
        break;
    default:
        break;
    }
}

void EditorUndoApplication::showDrawingWhenItsViewComes(const engine::QVSourcePtr& source)
{
    const QPointer<QObject> owner = m_owner;
    m_host.fetchSource(source, [this, owner, source](platform::LayerView* view) {
        if (!owner)
            return;
        TracksView* tracks = m_views.trackView;
        QVDrawContendView* drawing = m_views.drawContendView;
        SourceView* selected = tracks ? tracks->selectedSourceView() : nullptr;
        // It comes back as a sticker only beside another drawing picked on
        // the timeline, not over the one being drawn.
        if (!drawing || !selected ||
            SourceView::sourceTypeWithSource(selected->source()) != SourceView::DrawingKind ||
            selected->source() == drawing->imageSource())
            return;
        drawing->addImageSource(source, view, true);
    });
}

void EditorUndoApplication::takeOut(const engine::QVSourcePtr& source)
{
    if (const engine::QVProjectPtr project = m_canvas.project())
        project->removeSource(source, engine::QVProject::QVSourceHandleTypeNone);
    if (m_views.trackView)
        m_views.trackView->removeSource(source);
    m_canvas.reloadData(1);
    switch (m_modes.operateType()) {
    case EditorModes::ShapeTool:
        if (isShape(source) && m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->deleteSource(source);
        break;
    case EditorModes::DrawingTool:
        if (isDrawing(source) && m_views.drawContendView)
            m_views.drawContendView->removeImageSource(source);
        break;
    case EditorModes::TextTool:
        if (isText(source) && m_views.inputTextView)
            m_views.inputTextView->deleteSource(source);
        break;
    default:
        break;
    }
}

std::int64_t EditorUndoApplication::applyClipRecords(const QVariantList& records)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return 0;
    ClipRecordReplay replay(*project);
    const QVariantList inverse = replay.apply(records);
    const std::int64_t rowTypes = kRecordRowTypes | (replay.touchedClips() ? std::int64_t(TracksView::VideoRows) : 0);
    if (m_views.trackView)
        m_views.trackView->reloadForType(rowTypes);
    QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(inverse);
    return rowTypes;
}

void EditorUndoApplication::realignWithProject()
{
    const engine::QVProjectPtr project = m_canvas.project();
    // A step may give a clip back its former speed.
    m_canvas.resetSpeed();
    m_canvas.refreshTrackViewsData();
    m_host.updatePreviewStatus();
    m_host.updateOperateToolsStatus();
    const double duration = project->duration();
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->setDuration(duration);
    TimeLineView* ruler = m_views.timeLineView;
    if (!ruler)
        return;
    ruler->setDuration(duration);
    // A step that shortened the project takes the play head back to its end.
    if (ruler->currentTime() > duration)
        ruler->setCurrentTime(duration);
    m_modes.seekToTime(float(ruler->currentTime()), true, false);
}

void EditorUndoApplication::updateUndoRedoStatus()
{
    runLaterWhileAlive(m_owner, kStatusDelay, [this] {
        EditToolView* tool = m_views.operateEditToolView;
        if (!tool)
            return;
        const QVUndoManager& history = QVUndoManager::defaultManager();
        int type = tool->enableType() & ~(EditToolView::Undo | EditToolView::Redo);
        if (history.canUndo())
            type |= EditToolView::Undo;
        if (history.canRedo())
            type |= EditToolView::Redo;
        tool->setEnableType(type);
    });
}

void EditorUndoApplication::deleteTrackSourceComplention()
{
    SourceView* selected = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    if (selected) {
        if (m_modes.operateType() == EditorModes::ShapeTool && m_views.shapeAreaSelectView)
            m_views.shapeAreaSelectView->deleteSource(selected->source());
        else if (m_modes.operateType() == EditorModes::DrawingTool && m_views.drawContendView)
            m_views.drawContendView->clickKeyboardWithType(QVDrawContendView::DeleteKey);
    }
    m_host.updateOperateToolsStatus();
}

void EditorUndoApplication::diselectSoureForTime(float time, bool respond)
{
    TracksView* tracks = m_views.trackView;
    SourceView* selected = tracks ? tracks->selectedSourceView() : nullptr;
    if (selected) {
        const engine::QVSourcePtr& source = selected->source();
        // Compared as the play head's time is given: in single precision, so
        // a play head put on either end counts as inside.
        const float start = float(source->startTime());
        const float end = float(source->startTime() + source->duration());
        if (time < start || time > end) {
            runLaterWhileAlive(m_owner, 0, [this] { m_modes.setOperateType(m_modes.operateType(), true, nullptr); });
            if (respond)
                tracks->diselectAllViews();
            else
                tracks->diselectAllViewsWithoutRespond();
        }
    }
    m_host.updatePreviewStatus();
}

} // namespace app
