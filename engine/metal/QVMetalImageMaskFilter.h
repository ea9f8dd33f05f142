#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QImage>

namespace engine {

// Shows the picture through a mask image (kernel "MetalImageMaskFilter"):
// the mask's brightness times its alpha becomes the picture's opacity. The
// mask is centred at (x, y) and spans (scaleX, scaleY), all in normalised
// output units; outside it nothing shows (all shows when inverted). Its
// 32-byte buffer (buffer 0), made at load and rewritten by every set, holds
// x, y, scaleX, scaleY, the blur strength (in output pixels) as floats at
// bytes 0 to 19, the invert flag at byte 20 and whether there is a mask at
// byte 24 (32-bit integers, 1 or 0); the mask is texture 4. Without a mask
// the picture passes unchanged. Load values: centred, scale 1, no blur, not
// inverted.
class QVMetalImageMaskFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    QImage maskImage() const { return m_maskImage; }
    // Keeps the mask and uploads it; a null image changes nothing.
    void setMaskImage(const QImage& image);
    void setX(float x);
    void setY(float y);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    void setBlurStrength(float strength);
    void setInvertMask(bool invert);

    platform::metal::BufferPtr buffer() const { return m_buffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    void writeFloat(float value, std::size_t offset);

    QImage m_maskImage;
    platform::metal::TexturePtr m_maskTexture;
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine
