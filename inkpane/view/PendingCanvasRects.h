#pragma once

#include <QRectF>

#include <vector>

namespace inkpane {

// The parts of the canvas that queued moves have changed and that wait to be
// composed, in buffer pixels. Composing a part gives the same pixels however
// often it is done, once every queued stamp is drawn: so a move's rectangle
// is kept less what the previous move's rectangle, composed in the same
// batch, covers already. Consecutive moves overlap by most of a stamp, and
// the batch composes only a little more than the area the stroke changed.
class PendingCanvasRects
{
public:
    // Adds a move's rectangle (empty ones add nothing).
    void add(const QRectF& rect);
    bool isEmpty() const { return m_parts.empty(); }
    // The parts in the order of the moves, which cover exactly the union of
    // the rectangles added since the last take; nothing is pending after.
    std::vector<QRectF> take();

private:
    std::vector<QRectF> m_parts;
    QRectF m_last;
};

} // namespace inkpane
