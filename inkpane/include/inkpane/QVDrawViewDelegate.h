#pragma once

#include "inkpane/InkpaneExport.h"

#include <QPointF>

namespace inkpane {

class QVDrawView;

// What a drawing view tells its host about a stroke and about its undo
// history. Every method is optional: the defaults do nothing, and the
// "should" ones answer their point unchanged. The view holds its delegate
// without owning it and calls it on the view's own (the main) thread.
//
// The should and will calls of a stroke carry view points; the did calls of
// the drawing steps carry buffer points.
class INKPANE_EXPORT QVDrawViewDelegate
{
public:
    virtual ~QVDrawViewDelegate() = default;

    // Before a stroke begins; the answer replaces the begin point.
    virtual QPointF drawViewShouldDrawBegin(QVDrawView* /*view*/, QPointF point) { return point; }
    // After the begin point is settled, before anything is drawn.
    virtual void drawViewWillDrawBegin(QVDrawView* /*view*/, QPointF /*point*/) {}
    // After the stroke has been started.
    virtual void drawViewDidDrawBegin(QVDrawView* /*view*/, QPointF /*point*/) {}

    // Before each move; the answer replaces the move point.
    virtual QPointF drawViewShouldDrawMove(QVDrawView* /*view*/, QPointF point) { return point; }
    // Before a move inside the view is drawn.
    virtual void drawViewWillDrawMove(QVDrawView* /*view*/, QPointF /*point*/) {}
    // After a move has been drawn (not for a move too short to draw).
    virtual void drawViewDidDrawMove(QVDrawView* /*view*/, QPointF /*point*/) {}

    // Before a stroke ends; the answer replaces the end point.
    virtual QPointF drawViewShouldDrawEnd(QVDrawView* /*view*/, QPointF point) { return point; }
    // Before the end of the stroke is drawn.
    virtual void drawViewWillDrawEnd(QVDrawView* /*view*/, QPointF /*point*/) {}
    // After the stroke is complete and committed.
    virtual void drawViewDidDrawEnd(QVDrawView* /*view*/, QPointF /*point*/) {}

    // Whether an undo step, respectively a redo step, exists has changed.
    virtual void drawViewDidUpdateUndoStatus(QVDrawView* /*view*/, bool /*canUndo*/) {}
    virtual void drawViewDidUpdateRedoStatus(QVDrawView* /*view*/, bool /*canRedo*/) {}
};

} // namespace inkpane
