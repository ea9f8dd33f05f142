#pragma once

#include <QString>

#include <cstdint>

namespace app {

// The texts a clip view shows: its length, its range in the media, and the
// names of the kinds that are labelled by their file or their shape.
//
// Stateless; every member may be called from any thread.
class ClipLabels
{
public:
    // The length on the timeline, `duration` / `speed`: "1h0m0s" from an
    // hour, "1m15s" above a minute, else tenths of seconds ("30.0s").
    // A speed that is not a positive finite number counts as 1.
    static QString durationText(double duration, double speed);
    // The range in the media, from `trimLocation` to `trimLocation` +
    // `duration` in whole seconds: "00:00 - 59:59" below an hour at the
    // end, "00:00:00 - 01:00:00" from there.
    static QString rangeText(double trimLocation, double duration);
    // "1.5x".
    static QString speedText(double speed);
    // The last path component; empty without a path.
    static QString fileName(const QString& path);
    // The same with percent escapes decoded; empty when an escape is invalid.
    static QString decodedFileName(const QString& path);

    // The shape styles: 0 rectangle, 1 oval, 2 arrow, 3 line; any other
    // value shows as a rectangle.
    static int shapeIndex(std::int64_t style);
    // The untranslated name ("Rectangle") and the icon image name
    // ("edit_ic_shape_rectangle.pdf") of a shape index.
    static QString shapeKey(int index);
    static QString shapeIcon(int index);
};

} // namespace app
