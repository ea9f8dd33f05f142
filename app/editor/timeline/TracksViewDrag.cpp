#include "app/editor/timeline/TracksView.h"

#include "ui_TracksView.h"

#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/MainRowTrimClosing.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ViewGeometry.h"

#include <cmath>

namespace app {

namespace {

// The ghost lets the rows under it show through.
constexpr qreal kGhostAlpha = 0.5;
// A main-row clip whose preview start differs by more than this moves.
constexpr double kPreviewStartTolerance = 0.0001;

bool isMainClip(const engine::QVSourcePtr& source)
{
    return source && TrackLayerIndex::kindOfSource(*source) == TrackLayerIndex::Video;
}

} // namespace

void TracksView::processDragView(SourceView* sourceView, TrackView* trackView, int dragType)
{
    if (!sourceView)
        return;
    if (dragType == DragBegan) {
        // A drag that never ended is let go without a commit.
        if (m_dragView)
            dropGhost(m_dragView);
        endDropPreview();
        m_dragView = sourceView;
        m_dragTrackView = trackView;
        m_willInTrackView = nullptr;
        liftGhost(sourceView);
    }
    followGhost(sourceView);
    if (dragType == DragEnded) {
        if (!m_dragView) {
            m_dragView = sourceView;
            m_dragTrackView = trackView;
        }
        commitDrop(sourceView);
    }
    updateVisableRect();
}

void TracksView::liftGhost(SourceView* sourceView)
{
    SourceView* ghost = sourceView->previewView();
    if (!ghost || !ghost->parentWidget())
        return;
    // Over every row, at the same place on screen.
    const QPointF origin = mapFromGlobal(ghost->parentWidget()->mapToGlobal(ghost->frame().topLeft()));
    const QSizeF size = ghost->frame().size();
    ghost->setParent(this);
    ghost->setFrame(QRectF(origin, size));
    // It moves on every step: drawn from a picture of it.
    useAlphaPicture(ghost);
    setAlphaValue(ghost, kGhostAlpha);
    ghost->show();
    ghost->raise();
}

void TracksView::dropGhost(SourceView* sourceView)
{
    SourceView* ghost = sourceView->previewView();
    sourceView->setPreviewView(nullptr);
    if (!ghost)
        return;
    ghost->hide();
    ghost->setParent(nullptr);
    ghost->deleteLater();
}

TrackView* TracksView::previewTrackView() const
{
    for (TrackView* row : allRows()) {
        if (row->previewSV())
            return row;
    }
    return nullptr;
}

void TracksView::endDropPreview()
{
    for (TrackView* row : allRows()) {
        if (row->previewSV())
            row->setPreviewSV(nullptr);
    }
}

TrackView* TracksView::rowAtHeight(double y) const
{
    const QList<TrackView*> rows = allRows();
    for (QObject* child : ui->contentCV->children()) {
        auto* row = dynamic_cast<TrackView*>(child);
        if (!row || !rows.contains(row))
            continue;
        const QRectF frame = viewFrame(row);
        if (frame.y() <= y && y <= frame.y() + frame.height())
            return row;
    }
    return nullptr;
}

TrackView* TracksView::nearestRowOfKind(const engine::QVSourcePtr& source, double y) const
{
    // A main clip lands on no other kind of row, and shows on none.
    if (isMainClip(source))
        return nullptr;
    const bool sound = source->sourceType() == engine::QVSource::AudioSource;
    const QList<TrackView*>& rows = sound ? m_audio.rows : m_objects.rows;
    if (rows.isEmpty())
        return nullptr;
    // Sound: the lowest audio row wholly above the ghost's middle; anything
    // else: the highest object row whose bottom is at or below it.
    TrackView* nearest = rows.first();
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const double bottom = viewFrame(rows[i]).y();
        if (sound ? bottom >= y : bottom <= y)
            nearest = rows[i];
    }
    return nearest;
}

void TracksView::followGhost(SourceView* sourceView)
{
    SourceView* ghost = sourceView->previewView();
    const QWidget* marker = ghost ? static_cast<QWidget*>(ghost) : sourceView;
    // The height of the ghost's middle, in the content's bottom-left terms.
    const QPointF middle =
        ui->contentCV->mapFromGlobal(marker->mapToGlobal(QPointF(0, sourceView->height() / 2.0)));
    const double y = ui->contentCV->height() - middle.y();
    const engine::QVSourcePtr& source = sourceView->source();

    // The one video row takes a main clip wherever it goes.
    TrackView* candidate =
        isMainClip(source) && m_video.rows.size() == 1 ? m_video.rows.first() : rowAtHeight(y);
    if (candidate && !candidate->supportSourceView(sourceView))
        candidate = nullptr;
    if (candidate == m_willInTrackView) {
        if (candidate)
            candidate->updateViews();
    } else {
        if (TrackView* shown = previewTrackView(); shown && shown != candidate)
            shown->setPreviewSV(nullptr);
        if (candidate)
            candidate->setPreviewSV(sourceView);
        m_willInTrackView = candidate;
    }
    TrackView* landing = candidate;
    if (!candidate && source) {
        landing = nearestRowOfKind(source, y);
        if (TrackView* shown = previewTrackView(); shown && shown != landing)
            shown->setPreviewSV(nullptr);
        if (landing)
            landing->setPreviewSV(sourceView);
    }

    if (!ghost || ghost->parentWidget() != this)
        return;
    // Level with the row it would land on; at the bottom with none.
    const QRectF frame = ghost->frame();
    double top = height() - frame.height();
    if (landing)
        top = mapFromGlobal(landing->mapToGlobal(QPointF(0, landing->height()))).y() - frame.height();
    ghost->setFrame(QRectF(frame.x(), top, frame.width(), frame.height()));
}

void TracksView::commitDrop(SourceView* sourceView)
{
    const QPointer<TrackView> from = m_dragTrackView;
    const QPointer<TrackView> target = m_willInTrackView;
    setAlphaValue(sourceView, 1.0);
    dropGhost(sourceView);
    endDropPreview();
    m_undoUpdateArrM = {};
    if (const engine::QVSourcePtr source = sourceView->source()) {
        if (isMainClip(source))
            commitVideoDrop(sourceView, from, target);
        else
            commitRowDrop(sourceView, from, target);
    }
    // A drop that changed nothing leaves nothing to undo.
    if (!m_undoUpdateArrM.isEmpty())
        QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(m_undoUpdateArrM);
    if (m_project)
        m_project->save(true);
    if (m_trackRefreshHandle)
        m_trackRefreshHandle();
    m_dragView = nullptr;
    m_dragTrackView = nullptr;
    m_willInTrackView = nullptr;
}

void TracksView::moveClip(const engine::QVSourcePtr& clip, double startTime)
{
    // Through the project, which keeps its track in time order.
    if (m_project && m_project->holds(clip))
        m_project->moveSource(
            clip, startTime, clip->trackIndex(), clip->trackIndex(),
            engine::QVProject::MoveSourceOptions{{}, engine::QVProject::QVSourceHandleTypeNone});
    else
        clip->setStartTime(startTime);
}

void TracksView::closeMainRowAfterTrim(SourceView* sourceView)
{
    const TrimmedClip trimmed = std::exchange(m_trimmed, {});
    const engine::QVSourcePtr source = sourceView->source();
    if (trimmed.view != sourceView || !m_project || !m_project->holds(source))
        return;
    const engine::QVProject::SourceList row = m_project->fetchClipSourcesAtTrackIndex(source->trackIndex());
    QList<MainRowTrimClosing::Clip> clips;
    for (const engine::QVSourcePtr& clip : row)
        clips << MainRowTrimClosing::Clip{clip->startTime(), clip->duration()};
    const QList<double> starts =
        MainRowTrimClosing::startsAfterTrim(clips, row.indexOf(source), trimmed.startTime, trimmed.endTime);
    QVariantList moved;
    bool closed = false;
    // In time order, each moving left into room already free.
    for (qsizetype i = 0; i < row.size(); ++i) {
        const engine::QVSourcePtr& clip = row[i];
        if (starts[i] == clip->startTime())
            continue;
        // The trim's own record gives the trimmed clip back its whole timing.
        if (clip != source)
            moved << UndoClipRecord::byIdentifier(clip, clip->startTime(), std::nullopt);
        moveClip(clip, starts[i]);
        closed = true;
    }
    if (!closed)
        return;
    sourceView->addRecordsMovedByTrim(moved);
    updateViews();
    updateTimeLine();
}

void TracksView::commitVideoDrop(SourceView* sourceView, TrackView* from, TrackView* target)
{
    const engine::QVSourcePtr source = sourceView->source();
    if (!target || target != from) {
        // Only its start changes; the step still takes it back.
        m_undoUpdateArrM << UndoClipRecord::byIdentifier(source, double(sourceView->originBeginTime()),
                                                         std::nullopt);
        moveClip(source, sourceView->showStartTime());
    } else {
        // The row's clips take the places its preview showed.
        for (SourceView* view : target->clipViews()) {
            const engine::QVSourcePtr clip = view->source();
            if (!clip)
                continue;
            const bool dragged = view == sourceView;
            const double start = view->previewStartTime();
            if (!dragged && std::abs(clip->startTime() - start) <= kPreviewStartTolerance)
                continue;
            m_undoUpdateArrM << UndoClipRecord::byIdentifier(
                clip, dragged ? double(sourceView->originBeginTime()) : clip->startTime(), std::nullopt);
            moveClip(clip, start);
        }
    }
    updateViews();
    updateTimeLine();
}

void TracksView::commitRowDrop(SourceView* sourceView, TrackView* from, TrackView* target)
{
    const engine::QVSourcePtr source = sourceView->source();
    source->setStartTime(sourceView->showStartTime());
    if (target && target != from) {
        const std::int64_t fromLayer = from ? from->layerIndex() : source->annotaionLayerIndex();
        // The view goes along to its new row; taking the clip off its rows
        // would otherwise delete it.
        if (from)
            from->removeSourceView(sourceView);
        const std::int64_t layer = target->layerIndex();
        removeSource(source);
        setAdjustUndoOnce(true);
        addSource(source, sourceView, layer, true);
        // Not left on for whatever adjusts next, when the landing row was empty.
        setAdjustUndoOnce(false);
        QVariantMap move = UndoClipRecord::onRow(source, fromLayer, UndoClipRecord::kSourceUpdateAction,
                                                 double(sourceView->originBeginTime()));
        move.insert(UndoClipRecord::kSubActionKey, UndoClipRecord::kDeleteAction);
        m_undoUpdateArrM << move;
    } else if (from) {
        adjustSource(source, from->sources(), true);
        from->addSourceView(sourceView);
    }
    for (const QList<TrackView*>* rows : {&m_objects.rows, &m_audio.rows}) {
        if (!rows->isEmpty())
            rows->last()->setEnabled(true);
    }
}

} // namespace app
