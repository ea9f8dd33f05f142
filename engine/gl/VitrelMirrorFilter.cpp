#include "engine/gl/VitrelMirrorFilter.h"

namespace engine {

VitrelMirrorFilter::VitrelMirrorFilter()
    : VitrelEffectFilter(QStringLiteral(R"(void main()
{
    vec2 uv = pixelCentre();
    fragColor = texture(inputImageTexture, vec2(min(uv.x, 1.0 - uv.x), uv.y));
}
)"))
{}

} // namespace engine
