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
    } else {
        for (; m_firstRow > top; --m_firstRow)
            m_rows.emplace_front();
    }
    if (size_t(bottom - m_firstRow) > m_rows.size())
        m_rows.resize(size_t(bottom - m_firstRow));
    for (int row = top; row < bottom; ++row)
        addRun(m_rows[size_t(row - m_firstRow)], run);
}

// Merges the runs it overlaps or touches into it.
void PendingCanvasRects::addRun(Runs& runs, Run run)
{
    auto first = std::lower_bound(runs.begin(), runs.end(), run.first,
                                  [](const Run& r, int pixel) { return r.end < pixel; });
    auto last = first;
    while (last != runs.end() && last->first <= run.end) {
        run.first = std::min(run.first, last->first);
        run.end = std::max(run.end, last->end);
        ++last;
    }
    if (first == last) {
        runs.insert(first, run);
        return;
    }
    *first = run;
    runs.erase(std::next(first), last);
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
