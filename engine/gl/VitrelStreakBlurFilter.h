#pragma once

#include "engine/gl/VitrelSizedFilter.h"

#include <cstdint>

namespace engine {

// The shape the linear and radial blurs share: each output pixel is the mean
// of 16 bilinear samples (clamp to edge) spaced evenly from one end of a
// streak through the pixel to the other. A subclass gives the GLSL function
//   void streakEnds(vec2 uv, vec2 aspect, float amount, out vec2 first, out vec2 last)
// with the uniforms it reads: uv is the pixel centre (normalised), aspect
// (width / height, 1) turns normalised offsets into picture heights, amount
// is the strength clamped to 0..100 as a fraction.
class VitrelStreakBlurFilter : public VitrelSizedFilter
{
public:
    // 0 to 100; values outside blur as the nearer end.
    std::int32_t strength() const { return m_strength; }
    void setStrength(std::int32_t strength);

protected:
    VitrelStreakBlurFilter(const char* streakEndsFunction, std::int32_t strength);

private:
    std::int32_t m_strength = 0;
};

} // namespace engine
