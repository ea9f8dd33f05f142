#include "platform/gl/VitrelTwoMergeFilter.h"

namespace platform::gl {

namespace {

const char* const kTwoMergeFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
in vec2 textureCoordinate2;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
out vec4 fragColor;
void main()
{
    vec4 under = texture(inputImageTexture, textureCoordinate);
    vec4 over = texture(inputImageTexture2, textureCoordinate2);
    fragColor = over + under * (1.0 - over.a);
}
)";

} // namespace

VitrelTwoMergeFilter::VitrelTwoMergeFilter()
    : VitrelTwoInputFilter(QString::fromLatin1(kTwoMergeFragmentShader))
{
    setInputSampling(0, InputSampling::PixelForPixel);
    setInputSampling(1, InputSampling::PixelForPixel);
}

} // namespace platform::gl
