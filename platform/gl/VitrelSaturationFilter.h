#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// Mixes every colour with its luminance grey (weights 0.2125, 0.7154,
// 0.0721): out = grey + saturation x (colour - grey). 1 (the default) leaves
// the picture alone, 0 gives grey, above 1 strengthens the colours.
class VitrelSaturationFilter : public VitrelColorMatrixFilter
{
public:
    VitrelSaturationFilter();

    float saturation() const { return m_saturation; }
    void setSaturation(float saturation);
    // The colour matrix of `saturation`.
    static QMatrix4x4 saturationMatrix(float saturation);

private:
    float m_saturation = 1;
};

} // namespace platform::gl
