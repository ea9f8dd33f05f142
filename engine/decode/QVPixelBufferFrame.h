#pragma once

#include "engine/decode/QVFrame.h"

#include "platform/media/PixelBuffer.h"

namespace engine {

// A picture in a pixel buffer, which the frame holds one reference on. A
// producer that makes the buffer from an image keeps the image in `content`
// and sets the type to ImagePixelBuffer.
class QVPixelBufferFrame : public QVFrame
{
public:
    QVPixelBufferFrame() : QVFrame(PixelBufferPicture) {}

    const platform::media::PixelBufferPtr& pixelBuffer() const { return m_pixelBuffer; }
    // Drops the reference on the buffer held before and takes one on the new
    // buffer (none for null); the buffer already held stays as it is.
    void setPixelBuffer(const platform::media::PixelBufferPtr& buffer) { m_pixelBuffer = buffer; }

    // Drops the buffer.
    void manualRelease() override { m_pixelBuffer.reset(); }

private:
    platform::media::PixelBufferPtr m_pixelBuffer;
};

using QVPixelBufferFramePtr = std::shared_ptr<QVPixelBufferFrame>;

} // namespace engine
