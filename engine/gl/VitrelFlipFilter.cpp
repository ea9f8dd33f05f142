#include "engine/gl/VitrelFlipFilter.h"

namespace engine {

VitrelFlipFilter::VitrelFlipFilter()
    : VitrelEffectFilter(QStringLiteral(R"(void main()
{
    vec2 uv = pixelCentre();
    fragColor = texture(inputImageTexture, vec2(uv.x, 1.0 - uv.y));
}
)"))
{}

} // namespace engine
