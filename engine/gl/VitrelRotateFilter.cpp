#include "engine/gl/VitrelRotateFilter.h"

namespace engine {

namespace {

const char* const kRotateFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float radian;
uniform vec2 inputSize;
uniform vec2 outputSize;
out vec4 fragColor;

void main()
{
    vec2 offset = (textureCoordinate - 0.5) * outputSize;
    float c = cos(radian);
    float s = sin(radian);
    vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    vec2 at = turned / inputSize + 0.5;
    bool inside = all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0)));
    fragColor = inside ? texture(inputImageTexture, at) : vec4(0.0);
}
)";

} // namespace

VitrelRotateFilter::VitrelRotateFilter() : VitrelFilter(QString::fromLatin1(kRotateFragmentShader))
{
    setRadian(m_radian);
    setTextureSize(m_textureSize);
    setSize(m_outputSize, QStringLiteral("outputSize"));
}

void VitrelRotateFilter::setRadian(float radian)
{
    m_radian = radian;
    setFloat(radian, QStringLiteral("radian"));
}

void VitrelRotateFilter::setTextureSize(QSizeF size)
{
    m_textureSize = size;
    setSize(size, QStringLiteral("inputSize"));
}

void VitrelRotateFilter::setOutputSize(QSizeF size)
{
    m_outputSize = size;
    setSize(size, QStringLiteral("outputSize"));
    forceProcessingAtSize(size.toSize());
}

} // namespace engine
