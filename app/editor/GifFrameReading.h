#pragma once

#include <QImage>
#include <QList>
#include <QUrl>

namespace app {

// Reads the GIF at `url` back into its frames: appends each frame's picture
// to `images` and its delay in seconds to `delays`, one for one (a frame
// without a delay of its own gets 0, so the two lists stay aligned). A
// delay of 1/100 s or less counts as the 0.1 s players show it for. With
// `total` it adds every delay to what `total` holds; with both `width` and
// `height` it leaves there the pixel size of the last frame. A URL that is
// no readable GIF appends nothing and leaves the outputs as they were.
// Any thread.
void readGifFrames(const QUrl& url, QList<QImage>& images, QList<double>& delays, double* total = nullptr,
                   double* width = nullptr, double* height = nullptr);

} // namespace app
