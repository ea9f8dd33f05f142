#include "engine/gl/VitrelGlitchFilter.h"

#include "engine/model/GlitchCycle.h"

namespace engine {

namespace {

constexpr int kPointOffsetSet = 1;
constexpr int kColorOffsetSet = 2;

} // namespace

// With (ox, oy) the point offset, k the colour offset and the output W x H:
// the part of the row below the line y = oy * H slides by ox + 2k, the rest
// by ox; red reads k further right, blue k further left.
VitrelGlitchFilter::VitrelGlitchFilter()
    : VitrelSpecialEffectFilter(QStringLiteral(R"(uniform int offsetsSet;
uniform vec2 pointOffset;
uniform float colorOffset;

void main()
{
    vec2 uv = pixelCentre();
    if (offsetsSet == 0) {
        fragColor = texture(inputImageTexture, uv);
        return;
    }
    float band = clamp(float(outputPixel().y) + 1.0 - pointOffset.y * outputSize.y, 0.0, 1.0);
    float shift = pointOffset.x + 2.0 * colorOffset * band;
    vec4 centre = texture(inputImageTexture, uv + vec2(shift, 0.0));
    float red = texture(inputImageTexture, uv + vec2(shift + colorOffset, 0.0)).r;
    float blue = texture(inputImageTexture, uv + vec2(shift - colorOffset, 0.0)).b;
    fragColor = vec4(red, centre.g, blue, centre.a);
}
)"))
{
    setInteger(0, QStringLiteral("offsetsSet"));
}

void VitrelGlitchFilter::setRenderIndex(std::int64_t index)
{
    VitrelSpecialEffectFilter::setRenderIndex(index);
    const GlitchStep step = glitchStepOfFrame(index);
    setPointOffset(QPointF(0, double(step.pointOffsetY)));
    setColorOffset(step.colorOffset);
}

void VitrelGlitchFilter::setPointOffset(const QPointF& offset)
{
    setPoint(offset, QStringLiteral("pointOffset"));
    markOffsetSet(kPointOffsetSet);
}

void VitrelGlitchFilter::setColorOffset(float offset)
{
    setFloat(offset, QStringLiteral("colorOffset"));
    markOffsetSet(kColorOffsetSet);
}

void VitrelGlitchFilter::markOffsetSet(int bit)
{
    m_offsetsSet |= bit;
    setInteger(m_offsetsSet == (kPointOffsetSet | kColorOffsetSet) ? 1 : 0, QStringLiteral("offsetsSet"));
}

} // namespace engine
