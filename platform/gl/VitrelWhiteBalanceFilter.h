#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// White balance, as the compute path's white-balance node. With t the
// mapped temperature (mappedTemperature) and k = tint / 100:
//   out.r = r (1 + 0.5 t), out.g = g (1 - 0.5 k), out.b = b (1 - 0.5 t)
// Above 5000 warmer, below cooler; a tint above 0 goes towards magenta.
// Temperature 5000 and tint 0 (the defaults) leave the picture alone.
class VitrelWhiteBalanceFilter : public VitrelColorMatrixFilter
{
public:
    VitrelWhiteBalanceFilter();

    float temperature() const { return m_temperature; }
    // In kelvin.
    void setTemperature(float temperature);
    float tint() const { return m_tint; }
    void setTint(float tint);

    // 0 counts as 5000; below 5000 (T - 5000) x 0.0004, else (T - 5000) x
    // 0.00006: the cooler side reacts more strongly.
    static double mappedTemperature(double temperature);

private:
    void updateMatrix();

    float m_temperature = 5000;
    float m_tint = 0;
};

} // namespace platform::gl
