#include "engine/metal/QVMetalImageLinearBlurFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

bool QVMetalImageLinearBlurFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageLinearBlueFilter")))
        return false;
    setCenter(QPointF(0.5, 0.5));
    setAngle(0);
    setWidth(0);
    setStrength(60);
    setAutoSize(true);
    return true;
}

void QVMetalImageLinearBlurFilter::setCenter(const QPointF& center)
{
    m_center = center;
    writeParameter(m_centerBuffer, BufferLife::Kept, encodePoint(center));
}

void QVMetalImageLinearBlurFilter::setWidth(float width)
{
    m_width = width;
    writeParameter(m_widthBuffer, BufferLife::Kept, encodeFloat(width));
}

void QVMetalImageLinearBlurFilter::setAngle(float angle)
{
    m_angle = angle;
    writeParameter(m_angleBuffer, BufferLife::Kept, encodeFloat(angle));
}

void QVMetalImageLinearBlurFilter::setStrength(std::int32_t strength)
{
    m_strength = strength;
    writeParameter(m_strengthBuffer, BufferLife::Kept, encodeInt(strength));
}

void QVMetalImageLinearBlurFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_centerBuffer, 0, 0);
    encoder.setBuffer(m_widthBuffer, 0, 1);
    encoder.setBuffer(m_angleBuffer, 0, 2);
    encoder.setBuffer(m_strengthBuffer, 0, 3);
}

} // namespace engine
