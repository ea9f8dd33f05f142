#pragma once

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QString>

namespace engine {

// A picture of the buffer's pixels. The pixels are copied while the buffer is
// locked for reading, so the picture stays valid whatever happens to the
// buffer afterwards. A null image for no buffer. Thread-safe.
QImage imageFromPixelBuffer(const platform::media::PixelBufferPtr& buffer);

// The picture in a file (its orientation applied); a null image when the file
// cannot be read. Thread-safe.
QImage imageWithContentsOfFile(const QString& path);

} // namespace engine
