#include "platform/gl/VitrelWhiteBalanceFilter.h"

namespace platform::gl {

VitrelWhiteBalanceFilter::VitrelWhiteBalanceFilter()
{
    updateMatrix();
}

double VitrelWhiteBalanceFilter::mappedTemperature(double temperature)
{
    constexpr double neutral = 5000;
    const double t = temperature == 0 ? neutral : temperature;
    return t < neutral ? (t - neutral) * 0.0004 : (t - neutral) * 0.00006;
}

void VitrelWhiteBalanceFilter::setTemperature(float temperature)
{
    m_temperature = temperature;
    updateMatrix();
}

void VitrelWhiteBalanceFilter::setTint(float tint)
{
    m_tint = tint;
    updateMatrix();
}

void VitrelWhiteBalanceFilter::updateMatrix()
{
    const float warmth = float(mappedTemperature(m_temperature));
    const float tint = m_tint / 100.0f;
    QMatrix4x4 matrix;
    matrix.scale(1.0f + 0.5f * warmth, 1.0f - 0.5f * tint, 1.0f - 0.5f * warmth);
    setColorMatrix(matrix);
}

} // namespace platform::gl
