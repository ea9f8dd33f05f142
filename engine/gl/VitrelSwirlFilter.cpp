#include "engine/gl/VitrelSwirlFilter.h"

namespace engine {

VitrelSwirlFilter::VitrelSwirlFilter() : VitrelSwirlFilter(0.8f, 3.2f) {}

// A pixel at the distance d from the centre turns by twist * t^2, where
// t = max(0, 1 - d / R) and R is the disc's radius in pixels.
VitrelSwirlFilter::VitrelSwirlFilter(float radius, float twist)
    : VitrelEffectFilter(QStringLiteral(R"(uniform float radius;
uniform float twist;

void main()
{
    vec2 centre = outputSize * 0.5;
    vec2 p = gl_FragCoord.xy - centre;
    float t = max(0.0, 1.0 - length(p) / (radius * min(centre.x, centre.y)));
    float b = twist * t * t;
    float c = cos(b);
    float s = sin(b);
    vec2 q = vec2(p.x * c - p.y * s, p.x * s + p.y * c);
    fragColor = texture(inputImageTexture, (centre + q) / outputSize);
}
)"))
{
    setFloat(radius, QStringLiteral("radius"));
    setFloat(twist, QStringLiteral("twist"));
}

} // namespace engine
