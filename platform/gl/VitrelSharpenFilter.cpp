#include "platform/gl/VitrelSharpenFilter.h"

namespace platform::gl {

namespace {

const char* const kSharpenFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float sharpness;
uniform vec2 texelStep;
out vec4 fragColor;
void main()
{
    vec4 centre = texture(inputImageTexture, textureCoordinate);
    vec3 left = texture(inputImageTexture, textureCoordinate - vec2(texelStep.x, 0.0)).rgb;
    vec3 right = texture(inputImageTexture, textureCoordinate + vec2(texelStep.x, 0.0)).rgb;
    vec3 top = texture(inputImageTexture, textureCoordinate - vec2(0.0, texelStep.y)).rgb;
    vec3 bottom = texture(inputImageTexture, textureCoordinate + vec2(0.0, texelStep.y)).rgb;
    vec3 sharpened = centre.rgb * (1.0 + 4.0 * sharpness) - (left + right + top + bottom) * sharpness;
    fragColor = vec4(sharpened, centre.a);
}
)";

} // namespace

VitrelSharpenFilter::VitrelSharpenFilter() : VitrelFilter(QString::fromLatin1(kSharpenFragmentShader))
{
    setSharpness(0);
}

void VitrelSharpenFilter::setSharpness(float sharpness)
{
    m_sharpness = sharpness;
    setFloat(sharpness, QStringLiteral("sharpness"));
}

void VitrelSharpenFilter::setInputSize(QSize size, int textureIndex)
{
    if (textureIndex == 0 && !size.isEmpty())
        setPoint({1.0 / size.width(), 1.0 / size.height()}, QStringLiteral("texelStep"));
    VitrelFilter::setInputSize(size, textureIndex);
}

} // namespace platform::gl
