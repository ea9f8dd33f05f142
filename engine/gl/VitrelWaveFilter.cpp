#include "engine/gl/VitrelWaveFilter.h"

namespace engine {

VitrelWaveFilter::VitrelWaveFilter()
    : VitrelEffectFilter(QStringLiteral(R"(const float kAmplitude = 0.02;
const float kFrequency = 6.0 * 3.14159265358979;

void main()
{
    vec2 uv = pixelCentre();
    vec2 ripple = kAmplitude * vec2(sin(kFrequency * uv.y), sin(kFrequency * uv.x));
    fragColor = texture(inputImageTexture, uv + ripple);
}
)"))
{}

} // namespace engine
