#pragma once

#include <QSize>

namespace platform::gl {

// A one-channel 8-bit texture holding one plane of a planar picture (the
// shader reads it in red), clamped to the edge. Linearly filtered, or with
// nearest filtering for a plane drawn pixel for pixel at its own size, which
// reads the same texels for less work. Made, filled and bound on the
// processing queue (VitrelContext).
class VitrelPlaneTexture
{
public:
    explicit VitrelPlaneTexture(bool pixelForPixel);
    ~VitrelPlaneTexture();
    VitrelPlaneTexture(const VitrelPlaneTexture&) = delete;
    VitrelPlaneTexture& operator=(const VitrelPlaneTexture&) = delete;

    unsigned name() const { return m_name; }
    // Fills the texture from size.width() x size.height() bytes, row after
    // row with no gap between them.
    void upload(const unsigned char* bytes, QSize size);
    void bindToUnit(int unit);

private:
    unsigned m_name = 0;
};

} // namespace platform::gl
