#include "render/ESSmudgeRender.h"

#include <algorithm>

namespace inkpane {

void ESSmudgeRender::setSmudgeControl(bool control)
{
    _smudgeControl = control;
}

void ESSmudgeRender::setSmudgeControlValue(float value)
{
    _smudgeControlValue = std::max(value, 1.0f);
}

float ESSmudgeRender::mixQuantityAtPointIndex(uint64_t index) const
{
    // The first point of a stroke mixes nothing in; the ramp reaches the full
    // quantity smudgeControlValue points later.
    const double ramp = std::clamp(double(index) - 1.0, 0.0, double(_smudgeControlValue));
    return float(double(_mixQuantity) * ramp / double(_smudgeControlValue));
}

} // namespace inkpane
