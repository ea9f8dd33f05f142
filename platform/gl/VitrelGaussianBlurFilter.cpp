#include "platform/gl/VitrelGaussianBlurFilter.h"

#include "platform/gl/VitrelFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::gl {

namespace {

// Element i of the weights is that of the texels i away on either side. Their
// number is written into the text, so the loop has a fixed length the shader
// compiler can unroll. The reads land on texel centres: where the picture
// keeps its size, nearest filtering reads them for less work than linear.
const char* const kGaussianPassFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 texelStep;
const int samples = %1;
uniform float sampleWeights[samples + 1];
out vec4 fragColor;
void main()
{
    vec4 sum = sampleWeights[0] * texture(inputImageTexture, textureCoordinate);
    for (int i = 1; i <= samples; ++i) {
        vec2 offset = float(i) * texelStep;
        sum += sampleWeights[i] * (texture(inputImageTexture, textureCoordinate - offset) +
                                   texture(inputImageTexture, textureCoordinate + offset));
    }
    fragColor = sum;
}
)";

QString gaussianPassShader(int samples)
{
    return QString::fromLatin1(kGaussianPassFragmentShader).arg(samples);
}

// The weights of the texels 0 to `samples` away, normalised over both sides.
std::vector<float> gaussianWeights(int samples, float sigma)
{
    std::vector<double> weight(std::size_t(samples) + 1);
    double total = 0;
    for (int i = 0; i <= samples; ++i) {
        weight[std::size_t(i)] = std::exp(-double(i) * i / (2.0 * sigma * sigma));
        total += i == 0 ? weight[0] : 2 * weight[std::size_t(i)];
    }
    std::vector<float> normalised;
    for (const double w : weight)
        normalised.push_back(float(w / total));
    return normalised;
}

} // namespace

// One pass of the blur: steps one texel along its axis, measured on each
// new picture.
class VitrelGaussianBlurFilter::Pass : public VitrelFilter
{
public:
    explicit Pass(bool across)
        : VitrelFilter(gaussianPassShader(0)), m_across(across)
    {
        setInputSampling(0, InputSampling::PixelForPixel);
    }

    void setInputSize(QSize size, int textureIndex) override
    {
        if (textureIndex == 0 && !size.isEmpty()) {
            setPoint(m_across ? QPointF(1.0 / size.width(), 0) : QPointF(0, 1.0 / size.height()),
                     QStringLiteral("texelStep"));
        }
        VitrelFilter::setInputSize(size, textureIndex);
    }

    void setWeights(const std::vector<float>& weights)
    {
        setFragmentShader(gaussianPassShader(int(weights.size()) - 1));
        setFloatArray(weights, QStringLiteral("sampleWeights"));
    }

protected:
    // No radius, only the texel itself: the pass copies the picture.
    bool leavesPictureUnchanged() const override
    {
        return uniformFloats(QStringLiteral("sampleWeights")) == std::vector<float>{1};
    }

private:
    bool m_across;
};

VitrelGaussianBlurFilter::VitrelGaussianBlurFilter()
    : m_across(std::make_shared<Pass>(true)), m_down(std::make_shared<Pass>(false))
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
    const std::vector<float> weights = gaussianWeights(samples, sigma);
    m_across->setWeights(weights);
    m_down->setWeights(weights);
}

} // namespace platform::gl
