#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <cstdint>

namespace engine {

// The region mosaic (kernel "MetalImageMosaicFilter"), in seven patterns: 0
// square cells, 1 circles, 2 hexagons, 3 bokeh, 4 grain, 5 horizontal, 6
// vertical. The strength is the cell size in output pixels, the alpha (0 to
// 100) how much of the mosaic covers the picture, startX, startY, width and
// height the region in normalised picture coordinates, the rotation (degrees;
// the kernel receives radians) turns the cells about the region's centre.
//
// Buffers 0 to 6 (strength, alpha, startX, startY, width, height, rotation,
// one float each) are new per set; the pattern code (a 32-bit integer,
// buffer 7) lives in a buffer made at load. The rotation's slot stays
// unbound until it is first set. Load values: pattern 0, strength 18, alpha
// 100, region (0.1, 0.1, 0.1, 0.1).
class QVMetalImageMosaicFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    float strength() const { return m_strength; }
    void setStrength(float strength);
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    float startX() const { return m_startX; }
    void setStartX(float startX);
    float startY() const { return m_startY; }
    void setStartY(float startY);
    float width() const { return m_width; }
    void setWidth(float width);
    float height() const { return m_height; }
    void setHeight(float height);
    // In degrees.
    float rotation() const { return m_rotation; }
    void setRotation(float degrees);
    std::int32_t mosaicType() const { return m_mosaicType; }
    // Stores the code; it reaches the kernel once the type buffer exists.
    void setMosaicType(std::int32_t type);

    platform::metal::BufferPtr strengthBuffer() const { return m_strengthBuffer; }
    platform::metal::BufferPtr alphaBuffer() const { return m_alphaBuffer; }
    platform::metal::BufferPtr startXBuffer() const { return m_startXBuffer; }
    platform::metal::BufferPtr startYBuffer() const { return m_startYBuffer; }
    platform::metal::BufferPtr widthBuffer() const { return m_widthBuffer; }
    platform::metal::BufferPtr heightBuffer() const { return m_heightBuffer; }
    platform::metal::BufferPtr radianBuffer() const { return m_radianBuffer; }
    // The pattern code's buffer.
    platform::metal::BufferPtr buffer() const { return m_buffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    // Keeps a float value and writes it into a new buffer.
    void setFloatValue(float& property, platform::metal::BufferPtr& buffer, float value);

    float m_strength = 0;
    float m_alpha = 0;
    float m_startX = 0;
    float m_startY = 0;
    float m_width = 0;
    float m_height = 0;
    float m_rotation = 0;
    std::int32_t m_mosaicType = 0;
    platform::metal::BufferPtr m_strengthBuffer;
    platform::metal::BufferPtr m_alphaBuffer;
    platform::metal::BufferPtr m_startXBuffer;
    platform::metal::BufferPtr m_startYBuffer;
    platform::metal::BufferPtr m_widthBuffer;
    platform::metal::BufferPtr m_heightBuffer;
    platform::metal::BufferPtr m_radianBuffer;
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine
