#pragma once

#include "platform/gl/VitrelFilter.h"

namespace platform::gl {

// Sharpens with the four nearest texels: with s the sharpness, c the texel
// and l, r, t, b its neighbours (the picture's edge repeated beyond it)
//   out.rgb = c.rgb (1 + 4 s) - (l + r + t + b).rgb s, out.a = c.a
// 0 (the default) leaves the picture alone; below 0 it softens.
class VitrelSharpenFilter : public VitrelFilter
{
public:
    VitrelSharpenFilter();

    float sharpness() const { return m_sharpness; }
    void setSharpness(float sharpness);

    // Takes the neighbours' distance from the size of each new picture.
    void setInputSize(QSize size, int textureIndex) override;

private:
    float m_sharpness = 0;
};

} // namespace platform::gl
