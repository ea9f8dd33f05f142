#include "platform/gl/VitrelGaussianBlurFilter.h"

#include "platform/gl/VitrelFilter.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {

const char* const kGaussianPassFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 texelStep;
uniform int samplesEachSide;
uniform float twoSigmaSquared;
out vec4 fragColor;
void main()
{
    vec4 sum = texture(inputImageTexture, textureCoordinate);
    float weights = 1.0;
    for (int i = 1; i <= samplesEachSide; ++i) {
        float w = exp(-float(i * i) / twoSigmaSquared);
        vec2 offset = float(i) * texelStep;
        sum += w * (texture(inputImageTexture, textureCoordinate - offset) +
                    texture(inputImageTexture, textureCoordinate + offset));
        weights += 2.0 * w;
    }
    fragColor = sum / weights;
}
)";

// One pass of the blur: steps one texel along its axis, measured on each
// new picture.
class GaussianBlurPass : public VitrelFilter
{
public:
    explicit GaussianBlurPass(bool across)
        : VitrelFilter(QString::fromLatin1(kGaussianPassFragmentShader)), m_across(across)
    {}

    void setInputSize(QSize size, int textureIndex) override
    {
        if (textureIndex == 0 && !size.isEmpty()) {
            setPoint(m_across ? QPointF(1.0 / size.width(), 0) : QPointF(0, 1.0 / size.height()),
                     QStringLiteral("texelStep"));
        }
        VitrelFilter::setInputSize(size, textureIndex);
    }

private:
    bool m_across;
};

} // namespace

VitrelGaussianBlurFilter::VitrelGaussianBlurFilter()
    : m_across(std::make_shared<GaussianBlurPass>(true)), m_down(std::make_shared<GaussianBlurPass>(false))
{
    m_across->addTarget(m_down);
    addFilter(m_across);
    addFilter(m_down);
    setInitialFilters({m_across});
    setTerminalFilter(m_down);
    setBlurRadiusInPixels(0);
}

int VitrelGaussianBlurFilter::samplesEachSide(float radius)
{
    // NaN and negative radii compare false and give no blur.
    if (!(radius > 0))
        return 0;
    return int(std::ceil(2.0f * std::min(radius, kLargestBlurRadius)));
}

void VitrelGaussianBlurFilter::setBlurRadiusInPixels(float radius)
{
    m_blurRadius = radius;
    const int samples = samplesEachSide(radius);
    const float sigma = samples > 0 ? std::min(radius, kLargestBlurRadius) : 1.0f;
    for (const auto& pass : {m_across, m_down}) {
        pass->setInteger(samples, QStringLiteral("samplesEachSide"));
        pass->setFloat(2.0f * sigma * sigma, QStringLiteral("twoSigmaSquared"));
    }
}

} // namespace platform::gl
