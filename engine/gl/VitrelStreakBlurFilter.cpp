#include "engine/gl/VitrelStreakBlurFilter.h"

namespace engine {

namespace {

const char* const kStreakBlurPrologue = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 outputSize;
uniform int strength;
out vec4 fragColor;

const int kStreakSamples = 16;
)";

const char* const kStreakBlurMain = R"(
void main()
{
    vec2 aspect = vec2(outputSize.x / outputSize.y, 1.0);
    float amount = float(clamp(strength, 0, 100)) / 100.0;
    vec2 first;
    vec2 last;
    streakEnds(textureCoordinate, aspect, amount, first, last);
    vec4 colour = vec4(0.0);
    for (int i = 0; i < kStreakSamples; ++i)
        colour += texture(inputImageTexture, mix(first, last, float(i) / float(kStreakSamples - 1)));
    fragColor = colour / float(kStreakSamples);
}
)";

} // namespace

VitrelStreakBlurFilter::VitrelStreakBlurFilter(const char* streakEndsFunction, std::int32_t strength)
    : VitrelSizedFilter(QString::fromLatin1(kStreakBlurPrologue) + QString::fromLatin1(streakEndsFunction) +
                        QString::fromLatin1(kStreakBlurMain))
{
    setStrength(strength);
}

void VitrelStreakBlurFilter::setStrength(std::int32_t strength)
{
    m_strength = strength;
    setInteger(strength, QStringLiteral("strength"));
}

} // namespace engine
