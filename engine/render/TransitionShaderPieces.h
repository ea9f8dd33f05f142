#pragma once

#include <QString>

namespace engine {

// GLSL statements that several transition bodies share, written into each.

// The triangle-weighted blur over `length`: scales `color` and adds, per
// pass k of `passes`, the two samples (expressions of the offset `t`, which
// is (k + 1) times the body's `step`).
QString transitionTriangleBlur(const QString& length, const QString& passes, const QString& plusSample,
                               const QString& minusSample);

// Scales `color` for a pixel (`gid`) between two lines, measured along the
// ray from `corner`: c1 lies on line a1-b1, c2 on a2-b2; `scale` applies
// when len lies strictly between `low` and `high` (names among len1, len2).
QString transitionSoftEdge(const QString& corner, const QString& a1, const QString& b1, const QString& a2,
                           const QString& b2, const QString& low, const QString& high, const QString& scale);

// Where the picture leaves the output bare, the pattern still covers it.
QString transitionBlackFill(const QString& threshold = QStringLiteral("0.01"));

// `W`, `H` and, when flipped, gid.y measured from the other edge.
QString transitionPixelFrame(bool flipped);

// Whether the pixel's stripe index along x (`oddX`) and along y (`oddY`)
// is odd; stripes are at least one pixel wide.
QString transitionStripes();

// The pixel's offsets `x` and `y` inside its grid cell of `w` pixels (at
// least one).
QString transitionGridCell();

} // namespace engine
