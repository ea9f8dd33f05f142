#include "app/editor/timeline/DropPreviewCut.h"

namespace app {

DropPreviewCut DropPreviewCut::of(double startTime, double duration, double trimLocation, float landingStart,
                                  float landingEnd)
{
    const double a = startTime;
    const double b = startTime + duration;
    const double s = landingStart;
    const double e = landingEnd;
    const bool startInside = a < s && s < b;
    const bool endInside = a < e && e < b;
    const bool covered = s <= a && b <= e;
    const Piece head{float(a), float(s - a), float(trimLocation)};
    const Piece tailPiece{float(e), float(b - e), float(trimLocation + (e - a))};
    DropPreviewCut cut;
    if (startInside && endInside) {
        cut.shown = head;
        cut.tail = tailPiece;
    } else if (startInside) {
        cut.shown = head;
    } else if (endInside) {
        cut.shown = tailPiece;
    } else {
        cut.hidden = covered;
        cut.shown = Piece{float(a), float(duration), float(trimLocation)};
    }
    return cut;
}

} // namespace app
