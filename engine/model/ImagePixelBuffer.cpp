#include "engine/model/ImagePixelBuffer.h"

namespace engine {

platform::media::PixelBufferPtr pixelBuffer(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // bits() detaches, so the buffer never writes into the caller's image.
    QImage pixels = image.convertToFormat(QImage::Format_RGBX8888);
    pixels.bits();
    return platform::media::PixelBuffer::fromImage(pixels);
}

} // namespace engine
