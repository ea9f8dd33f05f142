#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QString>

namespace engine {

// The base of the colour looks, and the first look itself (kernel
// "MetalImageCustomFilter01"). A look's kernel sees the output at texture 0,
// the first input at texture 1, the look's own values in `buffer` at buffer
// 0, the preview rectangle (four floats) at buffer 1 and the intensity (a
// float) at buffer 7. Looks of other kernels pass their kernel name.
class QVMetalImageCustomFilter01 : public QVMetalImageOutput
{
public:
    explicit QVMetalImageCustomFilter01(QString kernelName = QStringLiteral("MetalImageCustomFilter01"));

    // Loads the kernel (a failed build is logged), sets the intensity to 1.0
    // and writes the preview rectangle (the whole picture).
    bool loadCPS() override;

    float intensity() const { return m_intensity; }
    // Writes the value into a new 4-byte intensity buffer.
    void setIntensity(float intensity);
    // Passes the rectangle to the node and writes it into a new 16-byte
    // buffer.
    void setPreviewRect(const QRectF& rect) override;

    // The look's own values; none for the first look.
    platform::metal::BufferPtr buffer() const { return m_buffer; }
    void setBuffer(platform::metal::BufferPtr buffer) { m_buffer = std::move(buffer); }
    platform::metal::BufferPtr intensityBuffer() const { return m_intensityBuffer; }
    platform::metal::BufferPtr preViewRectBuffer() const { return m_preViewRectBuffer; }

protected:
    // Texture 0 the output, texture 1 the first input when present.
    void bindTextures(platform::metal::ComputeCommandEncoder& encoder) override;
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

    // The look's buffer by reference, for looks that write their values.
    platform::metal::BufferPtr& lookBuffer() { return m_buffer; }

private:
    QString m_kernelName;
    float m_intensity = 0;
    platform::metal::BufferPtr m_buffer;
    platform::metal::BufferPtr m_intensityBuffer;
    platform::metal::BufferPtr m_preViewRectBuffer;
};

} // namespace engine
