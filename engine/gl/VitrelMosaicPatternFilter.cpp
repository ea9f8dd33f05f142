#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

namespace {

// In output pixels, p the pixel centre, the region's corner o, extent e and
// centre c, s = max(strength, 1):
//   q  = p - c + e / 2, the position in the region's grid
//   qc = the centre of q's cell: cells (s, s), (4s, s) horizontal, (s, 4s)
//        vertical; hexagons take the nearer (the first on a tie) of the
//        centres on the lattice L = (s, s sqrt 3) and on that lattice moved by L / 2
//   m  = the input at c + qc - e / 2, bilinear
//   round: darkened to a quarter outside the cell's inscribed circle (a
//   pixel's edge is soft); bokeh: fades to half the input's brightness
//   towards the cell's rim; grain: a fixed per-pixel noise of ±6%
//   out = mix(input, m, the part of the pixel's square inside the region)
const char* const kMosaicFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 outputSize;
uniform int mosaicType;
uniform int strength;
uniform vec2 regionStart;
uniform vec2 regionSize;
out vec4 fragColor;

uint grainHash(ivec2 pixel)
{
    uint h = uint(pixel.x) * 1973u + uint(pixel.y) * 9277u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return h ^ (h >> 15);
}

vec2 cellCentre(vec2 q, vec2 cell)
{
    return (floor(q / cell) + 0.5) * cell;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec2 p = vec2(pixel) + 0.5;
    vec4 original = texelFetch(inputImageTexture, pixel * textureSize(inputImageTexture, 0) / ivec2(outputSize), 0);

    vec2 origin = regionStart * outputSize;
    vec2 extent = regionSize * outputSize;
    vec2 centre = origin + extent * 0.5;
    vec2 covered = clamp(min(p + 0.5, origin + extent) - max(p - 0.5, origin), 0.0, 1.0);
    float coverage = covered.x * covered.y;

    float s = float(max(strength, 1));
    vec2 q = (p - centre) + extent * 0.5;
    vec2 qc;
    if (mosaicType == 2) {
        vec2 lattice = vec2(s, 1.7320508 * s);
        vec2 a = cellCentre(q, lattice);
        vec2 b = cellCentre(q - lattice * 0.5, lattice) + lattice * 0.5;
        qc = dot(q - a, q - a) <= dot(q - b, q - b) ? a : b;
    } else {
        vec2 cell = mosaicType == 5 ? vec2(4.0 * s, s) : mosaicType == 6 ? vec2(s, 4.0 * s) : vec2(s);
        qc = cellCentre(q, cell);
    }
    vec4 mosaic = texture(inputImageTexture, (centre + (qc - extent * 0.5)) / outputSize);

    float r = length(q - qc);
    if (mosaicType == 1) {
        mosaic.rgb *= mix(0.25, 1.0, clamp(0.5 * s - r + 0.5, 0.0, 1.0));
    } else if (mosaicType == 3) {
        float f = clamp(1.0 - r / (0.75 * s), 0.0, 1.0);
        mosaic.rgb = mix(0.5 * original.rgb, mosaic.rgb, f * f);
    } else if (mosaicType == 4) {
        float grain = float(grainHash(pixel) & 255u) / 255.0 - 0.5;
        mosaic.rgb = clamp(mosaic.rgb + grain * 0.12, 0.0, 1.0);
    }
    fragColor = mix(original, mosaic, coverage);
}
)";

} // namespace

VitrelMosaicPatternFilter::VitrelMosaicPatternFilter(Pattern pattern)
    : VitrelSizedFilter(QString::fromLatin1(kMosaicFragmentShader))
    , m_pattern(pattern)
{
    setInteger(int(pattern), QStringLiteral("mosaicType"));
    setStrength(18);
    setStartX(0.1f);
    setStartY(0.1f);
    setWidth(0.1f);
    setHeight(0.1f);
}

void VitrelMosaicPatternFilter::setStrength(int strength)
{
    m_strength = strength;
    setInteger(strength, QStringLiteral("strength"));
}

void VitrelMosaicPatternFilter::setRegionPart(float& part, float value)
{
    part = value;
    setPoint(QPointF(m_startX, m_startY), QStringLiteral("regionStart"));
    setSize(QSizeF(m_width, m_height), QStringLiteral("regionSize"));
}

} // namespace engine
