#include "engine/metal/QVMetalImageGlitchFilter.h"

#include "engine/metal/MetalParameterEncoding.h"
#include "engine/model/GlitchCycle.h"

namespace engine {

bool QVMetalImageGlitchFilter::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageGlitchFilter"));
}

void QVMetalImageGlitchFilter::setRenderIndex(std::int64_t index)
{
    QVMetalImageOutput::setRenderIndex(index);
    const GlitchStep step = glitchStepOfFrame(index);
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
