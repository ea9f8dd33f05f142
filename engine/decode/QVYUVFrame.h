#pragma once

#include "engine/decode/QVFrame.h"

#include "platform/media/PixelBuffer.h"

#include <QByteArray>

namespace engine {

// An 8-bit YUV 4:2:0 picture as three planes stored row after row with no gap
// between rows: luma width x height bytes, each chroma plane (width / 2) x
// (height / 2) bytes.
//
// The planes are either arrays of the frame's own or the planes of a pixel
// buffer that the frame holds (a decoded picture shown without copying it).
// In the second case a plane array copied out of the frame reads the
// buffer's memory, so it is valid only while the frame still shows it.
class QVYUVFrame : public QVFrame
{
public:
    QVYUVFrame() : QVFrame(YUVPlanes) {}

    const QByteArray& luma() const { return m_luma; }
    void setLuma(const QByteArray& plane) { m_luma = plane; }
    const QByteArray& chromaB() const { return m_chromaB; }
    void setChromaB(const QByteArray& plane) { m_chromaB = plane; }
    const QByteArray& chromaR() const { return m_chromaR; }
    void setChromaR(const QByteArray& plane) { m_chromaR = plane; }

    // Shows the planes of a YUV 4:2:0 buffer whose rows are packed (bytes per
    // row width, width / 2, width / 2) and sets the frame's size to the
    // buffer's; the frame holds the buffer while it shows them. False, and
    // the frame unchanged, for any other buffer.
    bool sharePlanes(const platform::media::PixelBufferPtr& buffer)
    {
        if (!buffer || buffer->pixelFormat() != platform::media::PixelFormat::YUV420P)
            return false;
        const int width = buffer->width();
        const int height = buffer->height();
        const int chromaStride = width / 2;
        if (buffer->bytesPerRow() != width || buffer->bytesPerRowOfPlane(1) != chromaStride ||
            buffer->bytesPerRowOfPlane(2) != chromaStride)
            return false;
        const qsizetype chromaBytes = qsizetype(chromaStride) * (height / 2);
        const auto view = [](const std::uint8_t* plane, qsizetype bytes) {
            return QByteArray::fromRawData(reinterpret_cast<const char*>(plane), bytes);
        };
        m_luma = view(buffer->baseAddressOfPlane(0), qsizetype(width) * height);
        m_chromaB = view(buffer->baseAddressOfPlane(1), chromaBytes);
        m_chromaR = view(buffer->baseAddressOfPlane(2), chromaBytes);
        m_planesOwner = buffer;
        setWidth(float(width));
        setHeight(float(height));
        return true;
    }
    // The planes lie in a buffer the frame holds rather than in arrays of its own.
    bool sharesPlanes() const { return bool(m_planesOwner); }

    // Drops the three planes.
    void manualRelease() override
    {
        m_luma = QByteArray();
        m_chromaB = QByteArray();
        m_chromaR = QByteArray();
        m_planesOwner.reset();
    }

private:
    QByteArray m_luma;
    QByteArray m_chromaB;
    QByteArray m_chromaR;
    platform::media::PixelBufferPtr m_planesOwner;
};

using QVYUVFramePtr = std::shared_ptr<QVYUVFrame>;

} // namespace engine
