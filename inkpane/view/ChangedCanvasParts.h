#pragma once

#include <QRect>

#include <vector>

namespace inkpane {

// Parts of the canvas marked as changed since they were last taken, and few
// rectangles that cover them for a copy or a read of just those parts. A
// stroke changes thousands of slivers along its path: a copy for each would
// cost a trip to the driver apiece, and one copy of the box around them
// would take most of the canvas for a stroke that goes around it. So the
// parts of each band of rows are gathered from left to right while the next
// begins close to the last, and a rectangle as wide as one of the band above
// continues it. Buffer pixels, y downwards.
class ChangedCanvasParts
{
public:
    // Parts are kept inside `bounds`.
    explicit ChangedCanvasParts(const QRect& bounds);

    void add(const QRect& part);
    void addAll() { m_parts = {m_bounds}; }
    void clear() { m_parts.clear(); }
    bool isEmpty() const { return m_parts.empty(); }
    // Rectangles, apart, that cover every part added since the last clear.
    std::vector<QRect> cover() const;

private:
    QRect m_bounds;
    std::vector<QRect> m_parts;
};

} // namespace inkpane
