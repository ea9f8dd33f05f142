#pragma once

#include <QRectF>

#include <utility>
#include <vector>

namespace inkpane {

// The parts of the canvas that queued moves have changed and that wait to be
// composed, in buffer pixels: the union of the moves' rectangles, kept row by
// row as runs of whole pixels (a pixel belongs to a rectangle when its centre
// does). Composing a part gives the same pixels however often it is done,
// once every queued stamp is drawn, so only the union matters, not the moves.
//
// The union comes back as few rectangles that suit the rasteriser: it shades
// blocks of 4 x 4 pixels of the target, and a pixel of a block costs as much
// as the whole block. Consecutive moves overlap by most of a stamp; composed
// one slice per move, each block along the stroke would be shaded again by
// every slice that touches it. Rows are therefore grouped into bands of four
// that line up with the target's blocks, and what all rows of a band share
// comes back as one rectangle as tall as the band, joined with the same one
// of the bands above.
class PendingCanvasRects
{
public:
    // `bandOrigin` is a buffer row where a band of the target's blocks starts.
    explicit PendingCanvasRects(int bandOrigin = 0);

    // Adds a move's rectangle (ones that hold no pixel centre add nothing).
    void add(const QRectF& rect);
    bool isEmpty() const { return m_rows.empty(); }
    // Rectangles of whole pixels that cover exactly the union of those added
    // since the last take, none overlapping another; nothing is pending after.
    std::vector<QRectF> take();

    // Rows of a band.
    static constexpr int bandRows = 4;

private:
    // Pixels first to last + 1 of a row.
    struct Run
    {
        int first;
        int end;
        bool operator==(const Run&) const = default;
    };
    using Runs = std::vector<Run>;
    // The runs a band shares over all its rows, each with its part.
    using Shared = std::vector<std::pair<Run, size_t>>;
    static void addRun(Runs& runs, Run run);
    Shared takeBand(int top, int bottom, const Shared& above, std::vector<QRectF>& parts);

    int m_bandOrigin;
    // Row m_firstRow + i holds m_rows[i], sorted, apart and not touching.
    int m_firstRow = 0;
    std::vector<Runs> m_rows;
};

} // namespace inkpane
