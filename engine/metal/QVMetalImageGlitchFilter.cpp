#include "engine/metal/QVMetalImageGlitchFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

#include <array>

namespace engine {

namespace {

struct GlitchStep
{
    float pointOffsetY;
    float colorOffset;
};

constexpr std::array<GlitchStep, 9> kGlitchCycle{{
    {1.0f, 0.0f},
    {0.965f, 0.03f},
    {0.9f, 0.01f},
    {0.9f, 0.02f},
    {0.9f, 0.05f},
    {0.6f, 0.055f},
    {0.8f, 0.03f},
    {0.5f, 0.02f},
    {0.5f, 0.025f},
}};

} // namespace

bool QVMetalImageGlitchFilter::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageGlitchFilter"));
}

void QVMetalImageGlitchFilter::setRenderIndex(std::int64_t index)
{
    QVMetalImageOutput::setRenderIndex(index);
    const auto steps = std::int64_t(kGlitchCycle.size());
    const GlitchStep& step = kGlitchCycle[std::size_t(((index % steps) + steps) % steps)];
    setPointOffset(QPointF(0, double(step.pointOffsetY)));
    setColorOffset(step.colorOffset);
}

void QVMetalImageGlitchFilter::setPointOffset(const QPointF& offset)
{
    m_pointOffset = offset;
    writeParameter(m_offsetBuffer, BufferLife::NewPerSet, encodePoint(offset));
}

void QVMetalImageGlitchFilter::setColorOffset(float offset)
{
    m_colorOffset = offset;
    writeParameter(m_colorOffsetBuffer, BufferLife::NewPerSet, encodeFloat(offset));
}

void QVMetalImageGlitchFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_offsetBuffer, 0, 0);
    encoder.setBuffer(m_colorOffsetBuffer, 0, 1);
}

} // namespace engine
