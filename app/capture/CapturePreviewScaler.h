#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace app {

// Shrinks a live picture to the pixels a preview shows. Each pixel of the
// result is the mean of the 2 x 2 block of the picture nearest to its
// centre: from a picture at least as large as the result this looks like a
// smooth scale, and it costs a fraction of one (a camera's 1080p pictures,
// thirty times a second, into a window-sized preview), since it reads two
// rows of the picture for each row it writes and weighs nothing.
//
// Static members only; any thread.
class CapturePreviewScaler
{
public:
    // `source` (in the picture's pixels) shrunk to `size`, flipped left to
    // right when `mirrored`, in the picture's format. Null when there is
    // nothing to shrink (a picture or size without pixels, a source smaller
    // than `size` or reaching past the picture) or the picture's pixels are
    // not four 8-bit channels.
    static QImage shrunk(const QImage& picture, const QRectF& source, QSize size, bool mirrored);
};

} // namespace app
