#include "engine/gl/VitrelReliefFilter.h"

namespace engine {

VitrelReliefFilter::VitrelReliefFilter()
    : VitrelEffectFilter(QStringLiteral(R"(void main()
{
    float grey = clamp(0.5 + 2.0 * (luminance(neighbour(ivec2(1, 1))) - luminance(neighbour(ivec2(-1, -1)))), 0.0, 1.0);
    fragColor = vec4(vec3(grey), neighbour(ivec2(0)).a);
}
)"))
{}

} // namespace engine
