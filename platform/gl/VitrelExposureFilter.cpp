#include "platform/gl/VitrelExposureFilter.h"

#include <cmath>

namespace platform::gl {

VitrelExposureFilter::VitrelExposureFilter()
{
    setExposure(0);
}

void VitrelExposureFilter::setExposure(float exposure)
{
    m_exposure = exposure;
    QMatrix4x4 matrix;
    const float gain = std::exp2(exposure);
    matrix.scale(gain, gain, gain);
    setColorMatrix(matrix);
}

} // namespace platform::gl
