#include "platform/gl/VitrelAlphaBlendFilter.h"

namespace platform::gl {

namespace {

const char* const kAlphaBlendFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
in vec2 textureCoordinate2;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform float mixturePercent;
out vec4 fragColor;
void main()
{
    vec4 base = texture(inputImageTexture, textureCoordinate);
    vec4 overlay = texture(inputImageTexture2, textureCoordinate2);
    fragColor = vec4(mix(base.rgb, overlay.rgb, overlay.a * mixturePercent), base.a);
}
)";

} // namespace

VitrelAlphaBlendFilter::VitrelAlphaBlendFilter()
    : VitrelTwoInputFilter(QString::fromLatin1(kAlphaBlendFragmentShader))
{
    setInputSampling(0, InputSampling::PixelForPixel);
    setInputSampling(1, InputSampling::PixelForPixel);
    setMix(m_mix);
}

void VitrelAlphaBlendFilter::setMix(float mix)
{
    m_mix = mix;
    setFloat(mix, QStringLiteral("mixturePercent"));
}

} // namespace platform::gl
