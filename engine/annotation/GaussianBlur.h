#pragma once

#include <QImage>

namespace engine {

// Blurs a picture with a Gaussian whose standard deviation is `deviation`
// pixels, in two passes (rows, then columns) of a kernel reaching three
// deviations either side. Pixels outside the picture count as transparent,
// so the edges fade out; the result has the picture's size, in
// premultiplied ARGB32. A deviation of 0 or less (or not a number) returns
// the picture unchanged.
//
// Pure function; callable from any thread.
QImage gaussianBlur(const QImage& image, double deviation);

} // namespace engine
