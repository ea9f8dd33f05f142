#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// Hue, saturation and brightness as one colour matrix, the same matrices as
// the compute path's colour-matrix nodes. Each adjustment is laid after the
// ones before it, so colours meet them in the order they were called;
// `reset` starts again from no change (the state when made).
class VitrelHSBFilter : public VitrelColorMatrixFilter
{
public:
    VitrelHSBFilter() = default;

    void reset();
    // Turns the hue about the grey axis, keeping 0.3 r + 0.59 g + 0.11 b;
    // +120 takes red towards green.
    void rotateHue(float degrees);
    // Mixes with the grey of the same luminance weights: 1 keeps, 0 greys.
    void adjustSaturation(float saturation);
    // Scales red, green and blue by the factor.
    void adjustBrightness(float brightness);

private:
    void apply(const QMatrix4x4& adjustment);
};

} // namespace platform::gl
