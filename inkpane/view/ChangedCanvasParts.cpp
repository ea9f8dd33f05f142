#include "view/ChangedCanvasParts.h"

#include <algorithm>
#include <utility>

namespace inkpane {

namespace {

// Rows of a band, and the most pixels between two parts of a band that one
// rectangle still covers.
constexpr int changedCanvasPartsBandRows = 32;
constexpr int changedCanvasPartsMostGap = 32;
// Parts kept before they are gathered, so that a long run of changes without
// a take keeps little.
constexpr size_t changedCanvasPartsMostKept = 4096;

} // namespace

ChangedCanvasParts::ChangedCanvasParts(const QRect& bounds) : m_bounds(bounds) {}

void ChangedCanvasParts::add(const QRect& part)
{
    const QRect kept = part & m_bounds;
    if (kept.isEmpty())
        return;
    m_parts.push_back(kept);
    if (m_parts.size() > changedCanvasPartsMostKept)
        m_parts = cover();
}

std::vector<QRect> ChangedCanvasParts::cover() const
{
    QRect box;
    for (const QRect& part : m_parts)
        box |= part;
    if (box.isEmpty())
        return {};
    std::vector<std::vector<QRect>> bands(size_t((box.height() - 1) / changedCanvasPartsBandRows + 1));
    for (const QRect& part : m_parts) {
        for (int band = (part.top() - box.top()) / changedCanvasPartsBandRows;
             band <= (part.bottom() - box.top()) / changedCanvasPartsBandRows; ++band) {
            const int top = box.top() + band * changedCanvasPartsBandRows;
            bands[size_t(band)].push_back(part & QRect(part.left(), top, part.width(), changedCanvasPartsBandRows));
        }
    }
    std::vector<QRect> cover;
    std::vector<size_t> above, current;
    const auto addGroup = [&](const QRect& group) {
        for (const size_t index : above) {
            QRect& rect = cover[index];
            if (rect.left() == group.left() && rect.right() == group.right() && rect.bottom() + 1 == group.top()) {
                rect.setBottom(group.bottom());
                current.push_back(index);
                return;
            }
        }
        current.push_back(cover.size());
        cover.push_back(group);
    };
    for (std::vector<QRect>& band : bands) {
        std::sort(band.begin(), band.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        QRect group;
        for (const QRect& part : band) {
            if (!group.isNull() && part.left() - group.right() > changedCanvasPartsMostGap) {
                addGroup(group);
                group = QRect();
            }
            group |= part;
        }
        if (!group.isNull())
            addGroup(group);
        above = std::exchange(current, {});
    }
    return cover;
}

} // namespace inkpane
