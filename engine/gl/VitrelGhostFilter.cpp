#include "engine/gl/VitrelGhostFilter.h"

namespace engine {

VitrelGhostFilter::VitrelGhostFilter()
    : VitrelEffectFilter(QStringLiteral(R"(void main()
{
    ivec2 shift = ivec2(outputSize) / 16;
    fragColor = 0.6 * neighbour(ivec2(0)) + 0.4 * neighbour(-shift);
}
)"))
{}

} // namespace engine
