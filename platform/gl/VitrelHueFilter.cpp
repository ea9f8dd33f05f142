#include "platform/gl/VitrelHueFilter.h"

#include <cmath>
#include <numbers>

namespace platform::gl {

VitrelHueFilter::VitrelHueFilter()
{
    setHue(0);
}

void VitrelHueFilter::setHue(float hue)
{
    m_hue = hue;
    setColorMatrix(hueMatrix(hue));
}

QMatrix4x4 VitrelHueFilter::hueMatrix(float hue)
{
    // The NTSC conversion to luma and the two chroma axes; its exact inverse
    // brings the colour back, so that no turn is no change.
    // clang-format off
    const QMatrix4x4 toYiq(0.299f, 0.587f, 0.114f, 0,
                           0.595716f, -0.274453f, -0.321263f, 0,
                           0.211456f, -0.522591f, 0.311350f, 0,
                           0, 0, 0, 1);
    // clang-format on
    const double radians = double(hue) * std::numbers::pi / 180.0;
    const float c = float(std::cos(radians));
    const float s = float(std::sin(radians));
    // clang-format off
    const QMatrix4x4 turn(1, 0, 0, 0,
                          0, c, s, 0,
                          0, -s, c, 0,
                          0, 0, 0, 1);
    // clang-format on
    return toYiq.inverted() * turn * toYiq;
}

} // namespace platform::gl
