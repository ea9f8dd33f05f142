#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// Exposure in stops: out.rgb = in.rgb x 2^exposure. 0 (the default) leaves
// the picture alone.
class VitrelExposureFilter : public VitrelColorMatrixFilter
{
public:
    VitrelExposureFilter();

    float exposure() const { return m_exposure; }
    void setExposure(float exposure);

private:
    float m_exposure = 0;
};

} // namespace platform::gl
