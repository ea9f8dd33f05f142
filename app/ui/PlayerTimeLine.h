#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

namespace app {

// The arithmetic of the player windows (the tutorial's and the recordings'):
// the time texts and the layout of their time line, the tolerances of their
// seeks and the size their window may take.
// Free of widgets, so the window only applies what these answer.
//
// Stateless; every member may be called from any thread.
namespace PlayerTimeLine {

// Seeks are placed on a grid of 1/300 s.
constexpr double kTimescale = 300;
// Extra width of the elapsed part, so that even at the start it shows.
constexpr double kProgressInset = 10;

struct TimeTexts
{
    QString timeLine; // "elapsed/total"
    QString timeBox;  // "elapsed"
};

// Both times cut to whole seconds as "%02d:%02d:%02d", hours unlimited. A
// total that is not a number, negative or above 3,600,000 s shows as zero; a
// position that is not a number counts as 0.
TimeTexts timeTexts(double duration, double position);

// The same texts for a player that shows any total that is a whole number of
// seconds at least 0, however long.
TimeTexts unlimitedTimeTexts(double duration, double position);

// Position over duration in single precision; 0 when that is not a number or
// lies outside 0..1.
float ratio(double position, double duration);

struct Layout
{
    int progressWidth = 0;
    double progressCornerRadius = 0;
    double timeBoxX = 0;
    // The knob's centre in the bar's coordinates.
    QPointF knobCentre;
};

// The elapsed part, the time box and the knob for a bar laid out against the
// window width: the elapsed part is ratio × width + 10 wide (rounded, halves
// to even) with round ends until the end is reached; the time box centres
// over the knob but stays inside the window.
Layout layout(float ratio, double windowWidth, double barHeight, double timeBoxWidth);

// A position on the seek grid: seconds × 300 cut to a whole number, / 300.
double onSeekGrid(double seconds);

// The position a pointer at `x` of a window `width` wide picks.
double positionAt(double duration, double x, double width);

struct SeekTolerances
{
    double before = 0;
    double after = 0;
};

// Up to 0.01 s either side of `time` on the seek grid, never reaching past
// the item's start or end.
SeekTolerances seekTolerances(double time, double duration);

// The window size allowed for `requested`: the movie's aspect ratio above the
// strip of `bottomOffset` under the picture, at least 660 × 220 and at most
// the visible area (an empty area counts as 0 × 0, so the minimum wins). A
// zero video size leaves the request unchanged.
QSize fixSize(QSizeF videoSize, QSize requested, QSize visibleArea, int bottomOffset);

} // namespace PlayerTimeLine

} // namespace app
