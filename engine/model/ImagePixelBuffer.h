#pragma once

#include "platform/media/PixelBuffer.h"

#include <QImage>

namespace engine {

// A new 32-bit RGBA buffer (R, G, B and an ignored fourth byte) of the
// image's pixel size holding the image; null for a null image. The caller
// holds the only reference. Thread-safe.
platform::media::PixelBufferPtr pixelBuffer(const QImage& image);

} // namespace engine
