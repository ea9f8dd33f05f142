#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

namespace {

QString effectPrologue()
{
    return QStringLiteral(R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 outputSize;
out vec4 fragColor;

ivec2 outputPixel()
{
    return ivec2(gl_FragCoord.xy);
}

vec2 pixelCentre()
{
    return gl_FragCoord.xy / outputSize;
}

vec4 neighbour(ivec2 offset)
{
    ivec2 inputSize = textureSize(inputImageTexture, 0);
    ivec2 position = clamp((outputPixel() + offset) * inputSize / ivec2(outputSize), ivec2(0), inputSize - 1);
    return texelFetch(inputImageTexture, position, 0);
}

float luminance(vec4 colour)
{
    return dot(colour.rgb, vec3(0.3, 0.59, 0.11));
}

)");
}

} // namespace

VitrelEffectFilter::VitrelEffectFilter(const QString& effectMain)
    : VitrelFilter(effectPrologue() + effectMain)
{}

void VitrelEffectFilter::setInputSize(QSize size, int textureIndex)
{
    VitrelFilter::setInputSize(size, textureIndex);
    // The drawn size follows the first input unless a size is forced.
    if (textureIndex == 0)
        setSize(QSizeF(sizeOfFBO()), QStringLiteral("outputSize"));
}

} // namespace engine
