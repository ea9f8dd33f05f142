#include "engine/gl/VitrelFishEyeFilter.h"

namespace engine {

VitrelFishEyeFilter::VitrelFishEyeFilter()
    : VitrelEffectFilter(QStringLiteral(R"(void main()
{
    vec2 centre = outputSize * 0.5;
    float halfDiagonal = length(centre);
    vec2 p = (gl_FragCoord.xy - centre) / halfDiagonal;
    vec2 q = halfDiagonal * p / (1.0 + sqrt(max(0.0, 1.0 - dot(p, p))));
    fragColor = texture(inputImageTexture, (centre + q) / outputSize);
}
)"))
{}

} // namespace engine
