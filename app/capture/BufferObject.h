#pragma once

#include "platform/media/PixelBuffer.h"

#include <QSizeF>

#include <memory>

namespace app {

// One frame on its way through the frame encoder: its pixels and its time.
// Made on the conversion queue, read on the writer queue; not shared while
// being filled, so it needs no lock.
class BufferObject
{
public:
    static std::shared_ptr<BufferObject> objectForPixbuffer(platform::media::PixelBufferPtr buffer);

    platform::media::PixelBufferPtr pixBuffer() const { return m_pixBuffer; }
    void setPixBuffer(platform::media::PixelBufferPtr buffer) { m_pixBuffer = std::move(buffer); }
    float duration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    int pixelFormartType() const { return m_pixelFormartType; }
    void setPixelFormartType(int type) { m_pixelFormartType = type; }
    QSizeF bufferSize() const { return m_bufferSize; }
    void setBufferSize(QSizeF size) { m_bufferSize = size; }

private:
    platform::media::PixelBufferPtr m_pixBuffer;
    float m_duration = 0;
    int m_pixelFormartType = 0;
    QSizeF m_bufferSize;
};

using BufferObjectPtr = std::shared_ptr<BufferObject>;

} // namespace app
