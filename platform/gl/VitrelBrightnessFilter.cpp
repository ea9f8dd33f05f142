#include "platform/gl/VitrelBrightnessFilter.h"

namespace platform::gl {

VitrelBrightnessFilter::VitrelBrightnessFilter()
{
    setBrightness(0);
}

void VitrelBrightnessFilter::setBrightness(float brightness)
{
    m_brightness = brightness;
    QMatrix4x4 matrix;
    matrix.translate(brightness, brightness, brightness);
    setColorMatrix(matrix);
}

} // namespace platform::gl
