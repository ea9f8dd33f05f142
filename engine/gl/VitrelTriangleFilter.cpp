#include "engine/gl/VitrelTriangleFilter.h"

namespace engine {

VitrelTriangleFilter::VitrelTriangleFilter()
    : VitrelEffectFilter(QStringLiteral(R"(const float kWedge = 3.14159265358979 / 6.0;

void main()
{
    vec2 centre = outputSize * 0.5;
    vec2 p = gl_FragCoord.xy - centre;
    float r = length(p);
    vec2 q = vec2(0.0);
    if (r > 0.0) {
        float folded = kWedge - abs(mod(atan(p.y, p.x), 2.0 * kWedge) - kWedge);
        q = r * vec2(cos(folded), sin(folded));
    }
    fragColor = texture(inputImageTexture, (centre + q) / outputSize);
}
)"))
{}

} // namespace engine
