#include "engine/gl/VitrelNeonFilter.h"

namespace engine {

VitrelNeonFilter::VitrelNeonFilter()
    : VitrelEffectFilter(QStringLiteral(R"(void main()
{
    vec4 colour = neighbour(ivec2(0));
    float edge = abs(luminance(neighbour(ivec2(1, 0))) - luminance(neighbour(ivec2(-1, 0)))) +
                 abs(luminance(neighbour(ivec2(0, 1))) - luminance(neighbour(ivec2(0, -1))));
    fragColor = vec4(clamp(colour.rgb * 4.0 * edge, 0.0, 1.0), colour.a);
}
)"))
{}

} // namespace engine
