#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// Contrast around middle grey, as the compute path's contrast node:
// out.rgb = (in.rgb - 0.5) x contrast + 0.5. 1 (the default) leaves the
// picture alone.
class VitrelContrastFilter : public VitrelColorMatrixFilter
{
public:
    VitrelContrastFilter();

    float contrast() const { return m_contrast; }
    void setContrast(float contrast);

private:
    float m_contrast = 1;
};

} // namespace platform::gl
