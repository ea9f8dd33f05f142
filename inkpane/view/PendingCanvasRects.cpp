#include "view/PendingCanvasRects.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace inkpane {

namespace {

// The first pixel whose centre lies at or past `edge`.
int pendingCanvasRectsPixel(double edge)
{
    constexpr double limit = std::numeric_limits<int>::max() / 2;
    return int(std::ceil(std::clamp(edge - 0.5, -limit, limit)));
}

// Rounds towards minus infinity, as band numbers need for rows above the origin.
int pendingCanvasRectsFloorDiv(int value, int divisor)
{
    const int quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

} // namespace

PendingCanvasRects::PendingCanvasRects(int bandOrigin) : m_bandOrigin(bandOrigin) {}

// Merges the runs it overlaps or touches into it. Consecutive moves overlap
// by most of a stamp, so in most rows the run is there already or lengthens
// the one it meets.
void PendingCanvasRects::addRun(Runs& runs, Run run)
{
    const auto first = std::lower_bound(runs.begin(), runs.end(), run.first,
                                        [](const Run& r, int pixel) { return r.end < pixel; });
    if (first == runs.end() || run.end < first->first) {
        runs.insert(first, run);
        return;
    }
    first->first = std::min(first->first, run.first);
    if (run.end <= first->end)
        return;
    auto last = std::next(first);
    while (last != runs.end() && last->first <= run.end)
        ++last;
    first->end = std::max(run.end, std::prev(last)->end);
    if (last != std::next(first))
        runs.erase(std::next(first), last);
}

void PendingCanvasRects::add(const QRectF& rect)
{
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.right()) ||
        !std::isfinite(rect.bottom()))
        return;
    const Run run{pendingCanvasRectsPixel(rect.left()), pendingCanvasRectsPixel(rect.right())};
    const int top = pendingCanvasRectsPixel(rect.top());
    const int bottom = pendingCanvasRectsPixel(rect.bottom());
    if (run.first >= run.end || top >= bottom)
        return;
    if (m_rows.empty()) {
        m_firstRow = top;
    } else if (top < m_firstRow) {
        // As many rows again as are kept, at least, so that a stroke growing
        // upwards row by row moves the rows seldom; rows above the union
        // stay empty and add nothing to what is taken.
        const int added = std::max(m_firstRow - top, int(m_rows.size()));
        m_rows.insert(m_rows.begin(), size_t(added), Runs());
        m_firstRow -= added;
    }
    if (size_t(bottom - m_firstRow) > m_rows.size())
        m_rows.resize(size_t(bottom - m_firstRow));
    const auto rows = m_rows.begin() + (top - m_firstRow);
    for (auto runs = rows; runs != rows + (bottom - top); ++runs)
        addRun(*runs, run);
}

std::vector<QRectF> PendingCanvasRects::take()
{
    std::vector<QRectF> parts;
    if (m_rows.empty())
        return parts;
    const int end = m_firstRow + int(m_rows.size());
    int top = m_bandOrigin + bandRows * pendingCanvasRectsFloorDiv(m_firstRow - m_bandOrigin, bandRows);
    Shared above;
    for (; top < end; top += bandRows)
        above = takeBand(std::max(top, m_firstRow), std::min(top + bandRows, end), above, parts);
    m_rows.clear();
    return parts;
}

// What every row of the band holds is one rectangle as tall as the band, or
// lengthens the one of the band above that ends on the same pixels; the rest
// of each row joins the same run of the rows below it.
PendingCanvasRects::Shared PendingCanvasRects::takeBand(int top, int bottom, const Shared& above,
                                                        std::vector<QRectF>& parts)
{
    const auto rowRuns = [this](int row) -> const Runs& { return m_rows[size_t(row - m_firstRow)]; };
    Runs shared = rowRuns(top);
    for (int row = top + 1; row < bottom && !shared.empty(); ++row) {
        Runs both;
        const Runs& runs = rowRuns(row);
        for (auto a = shared.cbegin(), b = runs.cbegin(); a != shared.cend() && b != runs.cend();) {
            const Run overlap{std::max(a->first, b->first), std::min(a->end, b->end)};
            if (overlap.first < overlap.end)
                both.push_back(overlap);
            if (a->end < b->end)
                ++a;
            else
                ++b;
        }
        shared = std::move(both);
    }
    Shared whole;
    for (const Run& run : shared) {
        const auto same = std::find_if(above.begin(), above.end(), [&](const auto& a) { return a.first == run; });
        if (same != above.end() && parts[same->second].bottom() == top) {
            parts[same->second].setBottom(bottom);
            whole.push_back(*same);
        } else {
            parts.emplace_back(run.first, top, run.end - run.first, bottom - top);
            whole.emplace_back(run, parts.size() - 1);
        }
    }

    // Runs still open, with the row each began on.
    std::vector<std::pair<Run, int>> open;
    const auto close = [&](int row, const Runs& next) {
        for (auto it = open.begin(); it != open.end();) {
            if (std::find(next.begin(), next.end(), it->first) != next.end()) {
                ++it;
                continue;
            }
            parts.emplace_back(it->first.first, it->second, it->first.end - it->first.first, row - it->second);
            it = open.erase(it);
        }
    };
    for (int row = top; row < bottom; ++row) {
        // The row less the shared runs, which lie inside its own runs.
        Runs rest;
        auto cut = shared.begin();
        for (const Run& run : rowRuns(row)) {
            int from = run.first;
            for (; cut != shared.end() && cut->first < run.end; ++cut) {
                if (cut->first > from)
                    rest.push_back({from, cut->first});
                from = cut->end;
            }
            if (from < run.end)
                rest.push_back({from, run.end});
        }
        close(row, rest);
        for (const Run& run : rest)
            if (std::none_of(open.begin(), open.end(), [&](const auto& o) { return o.first == run; }))
                open.emplace_back(run, row);
    }
    close(bottom, Runs());
    return whole;
}

} // namespace inkpane
