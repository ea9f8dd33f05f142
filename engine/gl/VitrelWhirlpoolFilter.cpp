#include "engine/gl/VitrelWhirlpoolFilter.h"

namespace engine {

VitrelWhirlpoolFilter::VitrelWhirlpoolFilter()
    : VitrelEffectFilter(QStringLiteral(R"(const float kTurn = 6.0;
const float kPull = 0.4;

void main()
{
    vec2 centre = outputSize * 0.5;
    vec2 p = gl_FragCoord.xy - centre;
    float t = 1.0 - length(p) / length(centre);
    float b = kTurn * t * t * t;
    float c = cos(b);
    float s = sin(b);
    vec2 q = (1.0 - kPull * t) * vec2(p.x * c - p.y * s, p.x * s + p.y * c);
    fragColor = texture(inputImageTexture, (centre + q) / outputSize);
}
)"))
{}

} // namespace engine
