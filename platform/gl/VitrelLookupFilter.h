#pragma once

#include "platform/gl/VitrelTwoInputFilter.h"

namespace platform::gl {

// Recolours its first input through a colour table at its second input: a
// 512 x 512 picture of 8 x 8 tiles of 64 x 64, where tile t (t = row x 8 +
// column) holds blue t / 63 and, inside a tile, the column is red x 63 and
// the row green x 63. With b = blue x 63 the colour is read in the tiles
// floor(b) and ceil(b), each at texel (tile corner + 0.5 + 63 x (red, green))
// with linear filtering, and mixed by fract(b); the result is mixed with the
// input by `intensity` (1 by default) and keeps the input's alpha.
class VitrelLookupFilter : public VitrelTwoInputFilter
{
public:
    VitrelLookupFilter();

    float intensity() const { return m_intensity; }
    void setIntensity(float intensity);

private:
    float m_intensity = 1.0f;
};

} // namespace platform::gl
