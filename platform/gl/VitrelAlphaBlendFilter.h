#pragma once

#include "platform/gl/VitrelTwoInputFilter.h"

namespace platform::gl {

// Blends the second input over the first by the second's alpha times the
// mix (0 shows the first input, 1 the second where it is opaque; 0.5 at
// first). The first input's alpha is kept.
class VitrelAlphaBlendFilter : public VitrelTwoInputFilter
{
public:
    VitrelAlphaBlendFilter();

    float mix() const { return m_mix; }
    void setMix(float mix);

private:
    float m_mix = 0.5f;
};

} // namespace platform::gl
