#include "engine/gl/VitrelRemoveColorFilter.h"

namespace engine {

namespace {

const char* const kRemoveColorFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec3 removeColor;
out vec4 fragColor;

void main()
{
    vec4 colour = texture(inputImageTexture, textureCoordinate);
    float distanceToKey = length(colour.rgb - removeColor) / sqrt(3.0);
    float alpha = colour.a * smoothstep(0.15, 0.2, distanceToKey);
    fragColor = vec4(colour.rgb * alpha, alpha);
}
)";

} // namespace

VitrelRemoveColorFilter::VitrelRemoveColorFilter()
    : VitrelFilter(QString::fromLatin1(kRemoveColorFragmentShader))
{
    setInputSampling(0, InputSampling::PixelForPixel);
    setRemoveColorRed(m_removeColor.x(), m_removeColor.y(), m_removeColor.z());
}

void VitrelRemoveColorFilter::setRemoveColorRed(float red, float green, float blue)
{
    m_removeColor = QVector3D(red, green, blue);
    setFloatVec3(m_removeColor, QStringLiteral("removeColor"));
}

} // namespace engine
