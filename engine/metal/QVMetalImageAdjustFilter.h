#pragma once

#include "engine/metal/ColorMatrix.h"
#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// A colour matrix over the picture (kernel "MetalImageAdjustFilter"): the
// lightness of a clip. The matrix goes as 16 floats, row by row, into the
// 64-byte buffer made at load (buffer 0), rewritten by every change. Loads
// with the identity.
class QVMetalImageAdjustFilter : public QVMetalImageOutput
{
public:
    QVMetalImageAdjustFilter();

    bool loadCPS() override;

    const ColorMatrix& colorMatrix() const { return m_colorMatrix; }
    platform::metal::BufferPtr buffer() const { return m_buffer; }

    // The matrix back to the identity.
    void reset();
    // Scales red, green and blue by the factor.
    void adjustBrightness(float brightness);

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    void writeColorMatrix();

    ColorMatrix m_colorMatrix{};
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine
