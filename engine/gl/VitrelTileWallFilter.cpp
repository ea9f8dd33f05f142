#include "engine/gl/VitrelTileWallFilter.h"

namespace engine {

// Per axis of n output pixels, pixel g reads the input at the fraction of
// its centre (g + 0.5) * tiles / n, worked in integers so that no pixel
// falls on a tile edge.
VitrelTileWallFilter::VitrelTileWallFilter(int tilesPerSide)
    : VitrelEffectFilter(QStringLiteral(R"(uniform int tiles;

void main()
{
    ivec2 twice = 2 * ivec2(outputSize);
    vec2 t = vec2((tiles * (2 * outputPixel() + 1)) % twice) / vec2(twice);
    fragColor = texture(inputImageTexture, t);
}
)"))
{
    setInteger(tilesPerSide, QStringLiteral("tiles"));
}

} // namespace engine
