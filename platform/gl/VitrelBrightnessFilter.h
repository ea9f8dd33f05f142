#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// Adds the brightness to every channel: out.rgb = in.rgb + brightness.
// 0 (the default) leaves the picture alone.
class VitrelBrightnessFilter : public VitrelColorMatrixFilter
{
public:
    VitrelBrightnessFilter();

    float brightness() const { return m_brightness; }
    void setBrightness(float brightness);

private:
    float m_brightness = 0;
};

} // namespace platform::gl
