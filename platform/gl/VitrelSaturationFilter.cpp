#include "platform/gl/VitrelSaturationFilter.h"

namespace platform::gl {

VitrelSaturationFilter::VitrelSaturationFilter()
{
    setSaturation(1);
}

void VitrelSaturationFilter::setSaturation(float saturation)
{
    m_saturation = saturation;
    setColorMatrix(saturationMatrix(saturation));
}

QMatrix4x4 VitrelSaturationFilter::saturationMatrix(float saturation)
{
    return VitrelColorMatrixFilter::saturationMatrix(saturation, {0.2125f, 0.7154f, 0.0721f});
}

} // namespace platform::gl
