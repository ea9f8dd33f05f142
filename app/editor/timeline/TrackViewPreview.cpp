#include "app/editor/timeline/TrackView.h"

#include "ui_TrackView.h"

#include "app/editor/timeline/DropPreviewCut.h"

namespace app {

namespace {

void showPiece(SourceView* view, const DropPreviewCut::Piece& piece)
{
    view->setPreviewStartTime(piece.startTime);
    view->setPreviewDuration(piece.duration);
    view->setPreviewTrimLocation(piece.trimLocation);
}

} // namespace

void TrackView::processPreviewViews()
{
    const SourceView* dragged = m_previewSV;
    if (!dragged) {
        dropRelatedPieces();
        return;
    }
    const float landingStart = dragged->showStartTime();
    const float landingEnd = landingStart + dragged->showDuration();
    for (const QList<SourceView*>& views : m_kindViews) {
        for (SourceView* view : QList<SourceView*>(views)) {
            const engine::QVSourcePtr source = view->source();
            if (view == m_dragSV || !source)
                continue;
            const DropPreviewCut cut = DropPreviewCut::of(source->startTime(), source->duration(),
                                                          source->trimLocation(), landingStart, landingEnd);
            if (view->isHidden() != cut.hidden)
                view->setHidden(cut.hidden);
            showPiece(view, cut.shown);
            if (!cut.tail) {
                dropRelatedPiece(source.get());
                continue;
            }
            if (SourceView* tail = relatedPieceView(source))
                showPiece(tail, *cut.tail);
        }
    }
}

SourceView* TrackView::relatedPieceView(const engine::QVSourcePtr& source)
{
    RelatedPiece& piece = m_relateSourceInfo[source.get()];
    if (piece.view)
        return piece.view;
    if (!piece.source)
        piece.source = source->copy();
    SourceView* view = createSourceViewForSource(piece.source, true);
    if (!view) {
        m_relateSourceInfo.remove(source.get());
        return nullptr;
    }
    // Shown only: it answers no pointer of its own.
    view->setDisableMonitorEvent(true);
    view->setParent(ui->layerView);
    view->setClipEnabled(m_enabled);
    view->show();
    piece.view = view;
    return view;
}

void TrackView::dropRelatedPiece(const engine::QVSource* source)
{
    const auto found = m_relateSourceInfo.constFind(source);
    if (found == m_relateSourceInfo.constEnd())
        return;
    if (SourceView* view = found->view) {
        view->setParent(nullptr);
        view->deleteLater();
    }
    m_relateSourceInfo.erase(found);
}

void TrackView::dropRelatedPieces()
{
    if (m_relateSourceInfo.isEmpty())
        return;
    for (const RelatedPiece& piece : std::as_const(m_relateSourceInfo)) {
        if (SourceView* view = piece.view) {
            view->setParent(nullptr);
            view->deleteLater();
        }
    }
    m_relateSourceInfo.clear();
}

} // namespace app
