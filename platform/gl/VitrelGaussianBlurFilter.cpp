#include "platform/gl/VitrelGaussianBlurFilter.h"

#include "platform/gl/VitrelFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::gl {

namespace {

// Element 0 of the arrays weighs the texel itself; each later one a pair of
// neighbouring texels on either side, read as one linear sample between them.
// The number of pairs is written into the text, so the loop has a fixed
// length the shader compiler can unroll.
const char* const kGaussianPassFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 texelStep;
const int taps = %1;
uniform float tapWeights[taps + 1];
uniform float tapOffsets[taps + 1];
out vec4 fragColor;
void main()
{
    vec4 sum = tapWeights[0] * texture(inputImageTexture, textureCoordinate);
    for (int i = 1; i <= taps; ++i) {
        vec2 offset = tapOffsets[i] * texelStep;
        sum += tapWeights[i] * (texture(inputImageTexture, textureCoordinate - offset) +
                                texture(inputImageTexture, textureCoordinate + offset));
    }
    fragColor = sum;
}
)";

QString gaussianPassShader(int taps)
{
    return QString::fromLatin1(kGaussianPassFragmentShader).arg(taps);
}

struct GaussianTaps
{
    std::vector<float> weights;
    std::vector<float> offsets;
};

// The normalised weights of texels 0 to `samples` away, texels i and i + 1
// folded into one tap at the point between them where linear filtering
// weighs them as the Gaussian does.
GaussianTaps gaussianTaps(int samples, float sigma)
{
    std::vector<double> weight(std::size_t(samples) + 1);
    double total = 0;
    for (int i = 0; i <= samples; ++i) {
        weight[std::size_t(i)] = std::exp(-double(i) * i / (2.0 * sigma * sigma));
        total += i == 0 ? weight[0] : 2 * weight[std::size_t(i)];
    }
    GaussianTaps taps{{float(weight[0] / total)}, {0.0f}};
    for (int i = 1; i <= samples; i += 2) {
        const double next = i < samples ? weight[std::size_t(i) + 1] : 0.0;
        const double pair = weight[std::size_t(i)] + next;
        taps.weights.push_back(float(pair / total));
        taps.offsets.push_back(float(i + next / pair));
    }
    return taps;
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
        setInputSampling(0, InputSampling::Linear);
    }

    void setInputSize(QSize size, int textureIndex) override
    {
        if (textureIndex == 0 && !size.isEmpty()) {
            setPoint(m_across ? QPointF(1.0 / size.width(), 0) : QPointF(0, 1.0 / size.height()),
                     QStringLiteral("texelStep"));
        }
        VitrelFilter::setInputSize(size, textureIndex);
    }

    void setTaps(const GaussianTaps& taps)
    {
        setFragmentShader(gaussianPassShader(int(taps.weights.size()) - 1));
        setFloatArray(taps.weights, QStringLiteral("tapWeights"));
        setFloatArray(taps.offsets, QStringLiteral("tapOffsets"));
    }

protected:
    // No radius, no taps: the pass only copies the picture.
    bool leavesPictureUnchanged() const override
    {
        return uniformFloats(QStringLiteral("tapWeights")) == std::vector<float>{1};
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
    const GaussianTaps taps = gaussianTaps(samples, sigma);
    m_across->setTaps(taps);
    m_down->setTaps(taps);
}

} // namespace platform::gl
