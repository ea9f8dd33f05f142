#pragma once

#include <optional>

namespace app {

// What a row shows of one of its clips while another clip is dragged over
// it, landing on [S, E): a clip the span covers in part is cut back to its
// uncovered part, one it covers wholly is hidden, and one it lies within
// shows its head and, as a second piece, its tail. Touching at a boundary
// cuts nothing. Values in single precision, as the clip views keep them.
// Pure.
struct DropPreviewCut
{
    // A stretch of the clip: where it shows, how long, from where in its media.
    struct Piece
    {
        float startTime = 0;
        float duration = 0;
        float trimLocation = 0;
    };

    bool hidden = false;
    // What the clip itself shows (its whole self when not hidden and uncut).
    Piece shown;
    // The tail, when the span lies within the clip.
    std::optional<Piece> tail;

    // The cut of a clip at `startTime`, `duration` long, from `trimLocation`
    // into its media, by a landing span [landingStart, landingEnd).
    static DropPreviewCut of(double startTime, double duration, double trimLocation, float landingStart,
                             float landingEnd);
};

} // namespace app
