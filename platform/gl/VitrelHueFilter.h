#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// Turns the hue: every colour goes to YIQ, its (I, Q) chroma is turned by
// -hue about the luma axis, and it comes back to RGB. Luma stays; 0 (the
// default) and whole turns leave the picture alone.
class VitrelHueFilter : public VitrelColorMatrixFilter
{
public:
    VitrelHueFilter();

    float hue() const { return m_hue; }
    // In degrees.
    void setHue(float hue);
    // The colour matrix of a turn by `hue` degrees.
    static QMatrix4x4 hueMatrix(float hue);

private:
    float m_hue = 0;
};

} // namespace platform::gl
