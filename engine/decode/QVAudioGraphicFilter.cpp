#include "engine/decode/QVAudioGraphicFilter.h"

#include <cmath>
#include <numbers>

namespace engine {

QVAudioGraphicFilter::QVAudioGraphicFilter(std::int32_t centreFrequency, float sampleRate)
    : frequency(centreFrequency)
{
    setSampleRate(sampleRate);
    alpha = std::sin(w0) / (2.0f * Q);
}

void QVAudioGraphicFilter::setSampleRate(float sampleRate)
{
    w0 = float(double(frequency) * 2.0 * std::numbers::pi / double(sampleRate));
}

float QVAudioGraphicFilter::process(float x, float gainDb, int slot)
{
    A = float(std::sqrt(std::pow(10.0, double(gainDb) / 20.0)));
    const float cw = std::cos(w0);
    b0 = 1.0f + alpha * A;
    b1 = -2.0f * cw;
    b2 = 1.0f - alpha * A;
    a0 = 1.0f + alpha / A;
    a1 = -2.0f * cw;
    a2 = 1.0f - alpha / A;
    y = (b0 / a0) * x + z1[slot];
    z1[slot] = (b1 / a0) * x - (a1 / a0) * y + z2[slot];
    z2[slot] = (b2 / a0) * x - (a2 / a0) * y;
    return y;
}

} // namespace engine
