#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QImage>
#include <QRectF>

#include <cstdint>

namespace engine {

// The crop node right after a clip's decoded picture: cuts the crop
// rectangle out of its input, turns it upright by the recorded orientation
// (or by an angle), scales it into the output (keeping its proportions with
// transparent bars when it fits automatically) and can mask it. Kernel
// "MetalTailoringFilter": buffer 0 the crop rectangle, 1 the auto-fit flag,
// 2 the orientation, 3 the rotation in radians, each a new buffer per value;
// texture 4 the mask. The node always takes its source's size.
class QVMetalImageTailoringFilter : public QVMetalImageOutput
{
public:
    // The kernel (a failed build is not reported), then no auto fit, the
    // whole picture and orientation 1.
    bool loadCPS() override;

    QRectF cropRect() const { return m_cropRect; }
    // Normalised in the input: x, y, width, height.
    void setCropRect(const QRectF& rect);
    bool isAutoFit() const { return m_isAutoFit; }
    void setIsAutoFit(bool autoFit);
    std::int32_t orientation() const { return m_orientation; }
    // The orientation code, and the rotation that turns the picture upright:
    // minus the code's angle (180 for 2, 90 for 3, 270 for 4, else 0).
    void setOrientation(std::int32_t orientation);
    // Replaces the rotation with `degrees` (in radians); the orientation
    // stays as it was.
    void setAngle(float degrees);
    QImage maskImage() const { return m_maskImage; }
    // The mask's alpha shows the output where it is 1 and hides it where it
    // is 0; a null image changes nothing.
    void setMaskImage(const QImage& image);
    // True when a pass would hand on its input unchanged: the whole picture,
    // not turned and not masked (the output always has the input's size).
    bool isPassThrough() const;

    bool autoSize() const override { return true; }

    platform::metal::BufferPtr cropRectBuffer() const { return m_cropRectBuffer; }
    platform::metal::BufferPtr isFullBuffer() const { return m_isFullBuffer; }
    platform::metal::BufferPtr orientationBuffer() const { return m_orientationBuffer; }
    platform::metal::BufferPtr rotateBuffer() const { return m_rotateBuffer; }
    platform::metal::TexturePtr maskTexture() const { return m_maskTexture; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    QRectF m_cropRect;
    bool m_isAutoFit = false;
    std::int32_t m_orientation = 0;
    float m_angle = 0;
    QImage m_maskImage;
    platform::metal::BufferPtr m_cropRectBuffer;
    platform::metal::BufferPtr m_isFullBuffer;
    platform::metal::BufferPtr m_orientationBuffer;
    platform::metal::BufferPtr m_rotateBuffer;
    platform::metal::TexturePtr m_maskTexture;
};

} // namespace engine
