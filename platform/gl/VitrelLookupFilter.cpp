#include "platform/gl/VitrelLookupFilter.h"

namespace platform::gl {

namespace {

const char* const kLookupFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
in vec2 textureCoordinate2;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform float intensity;
out vec4 fragColor;

vec2 tileCorner(float tile)
{
    float row = floor(tile / 8.0);
    return vec2(tile - row * 8.0, row) * 0.125;
}

void main()
{
    vec4 colour = texture(inputImageTexture, textureCoordinate);
    float blue = colour.b * 63.0;
    vec2 inTile = 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * colour.rg;
    vec4 low = texture(inputImageTexture2, tileCorner(floor(blue)) + inTile);
    vec4 high = texture(inputImageTexture2, tileCorner(ceil(blue)) + inTile);
    vec4 looked = mix(low, high, fract(blue));
    fragColor = mix(colour, vec4(looked.rgb, colour.a), intensity);
}
)";

} // namespace

VitrelLookupFilter::VitrelLookupFilter()
    : VitrelTwoInputFilter(QString::fromLatin1(kLookupFragmentShader))
{
    // The table between its cells stays linear: the lookup interpolates there.
    setInputSampling(0, InputSampling::PixelForPixel);
    setIntensity(1.0f);
}

void VitrelLookupFilter::setIntensity(float intensity)
{
    m_intensity = intensity;
    setFloat(intensity, QStringLiteral("intensity"));
}

} // namespace platform::gl
