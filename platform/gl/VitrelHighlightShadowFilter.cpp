#include "platform/gl/VitrelHighlightShadowFilter.h"

namespace platform::gl {

namespace {

// Black (l = 0) is kept as it is: the scaling by the new luminance over the
// old one has nothing to scale there.
const char* const kHighlightShadowFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float shadows;
uniform float highlights;
out vec4 fragColor;
void main()
{
    vec4 colour = texture(inputImageTexture, textureCoordinate);
    float l = dot(colour.rgb, vec3(0.3));
    float s = 1.0 / (shadows + 1.0);
    float h = 1.0 / (2.0 - highlights);
    float shadow = clamp(pow(l, s) - 0.76 * pow(l, 2.0 * s) - l, 0.0, 1.0);
    float highlight = clamp(1.0 - (pow(1.0 - l, h) - 0.8 * pow(1.0 - l, 2.0 * h)) - l, -1.0, 0.0);
    vec3 result = l > 0.0 ? colour.rgb * ((l + shadow + highlight) / l) : colour.rgb;
    fragColor = vec4(result, colour.a);
}
)";

} // namespace

VitrelHighlightShadowFilter::VitrelHighlightShadowFilter()
    : VitrelFilter(QString::fromLatin1(kHighlightShadowFragmentShader))
{
    setInputSampling(0, InputSampling::PixelForPixel);
    setShadows(0);
    setHighlights(1);
}

bool VitrelHighlightShadowFilter::leavesPictureUnchanged() const
{
    return uniformFloats(QStringLiteral("shadows")) == std::vector<float>{0} &&
           uniformFloats(QStringLiteral("highlights")) == std::vector<float>{1};
}

void VitrelHighlightShadowFilter::setShadows(float shadows)
{
    m_shadows = shadows;
    setFloat(shadows, QStringLiteral("shadows"));
}

void VitrelHighlightShadowFilter::setHighlights(float highlights)
{
    m_highlights = highlights;
    setFloat(highlights, QStringLiteral("highlights"));
}

} // namespace platform::gl
