#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QSizeF>

namespace engine {

// Turns its input about the centre into an output of its own size: the
// output pixel at offset u from the output's centre shows the input at
// offset (u.x cos t - u.y sin t, u.x sin t + u.y cos t) from the input's
// centre, offsets in pixels of the texture size, t the radian; a negative
// radian turns the picture clockwise on screen (-pi/2 a quarter turn).
// Where that falls outside the input the output is transparent. Until the
// sizes are set both are one pixel, which leaves the picture upright at a
// radian of 0. Set on one thread, before drawing.
class VitrelRotateFilter : public platform::gl::VitrelFilter
{
public:
    VitrelRotateFilter();

    float radian() const { return m_radian; }
    void setRadian(float radian);
    // The input's size in pixels.
    QSizeF textureSize() const { return m_textureSize; }
    void setTextureSize(QSizeF size);
    // The output's size in pixels; the filter draws at it (rounded).
    QSizeF outputSize() const { return m_outputSize; }
    void setOutputSize(QSizeF size);

private:
    float m_radian = 0;
    QSizeF m_textureSize{1, 1};
    QSizeF m_outputSize{1, 1};
};

} // namespace engine
