#pragma once

#include "engine/decode/QVYUVFrame.h"

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QSizeF>

#include <functional>

namespace engine {

// The CPU conversions of decoded pictures into images that the player,
// the thumbnails and the render pipeline share. Stateless; thread-safe.

// Converts the frame's three planes to an image of the frame's size and
// calls `handler` once with it, before returning; a frame whose planes do not
// hold its size gives a null image.
void convertYUVToImage(const QVYUVFrame& frame, const std::function<void(const QImage&)>& handler);

// The buffer's picture turned by the orientation code (1 upright, 2 turned
// 180 degrees, 3 turned 90, 4 turned 270) and scaled to `size` (rounded to
// whole pixels). Null for a null buffer, an empty size or a buffer format
// with no conversion.
QImage generalImageFromPixelBuffer(const platform::media::PixelBufferPtr& buffer, const QSizeF& size,
                                   int orientation);

} // namespace engine
