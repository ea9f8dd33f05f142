#include "engine/metal/QVMetalImageRadialBlurFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

bool QVMetalImageRadialBlurFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageRadiaBlurFilter")))
        return false;
    setCenter(QPointF(0.5, 0.5));
    setRadius(0);
    setStrength(50);
    setAutoSize(true);
    return true;
}

void QVMetalImageRadialBlurFilter::setCenter(const QPointF& center)
{
    m_center = center;
    writeParameter(m_centerBuffer, BufferLife::Kept,
                   encodeFloats({float(center.x() * 1.01), float(center.y())}));
}

void QVMetalImageRadialBlurFilter::setRadius(float radius)
{
    m_radius = radius;
    writeParameter(m_radiusBuffer, BufferLife::Kept, encodeFloat(radius));
}

void QVMetalImageRadialBlurFilter::setStrength(std::int32_t strength)
{
    m_strength = strength;
    writeParameter(m_strengthBuffer, BufferLife::Kept, encodeInt(strength));
}

void QVMetalImageRadialBlurFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_centerBuffer, 0, 0);
    encoder.setBuffer(m_radiusBuffer, 0, 1);
    encoder.setBuffer(m_strengthBuffer, 0, 2);
}

} // namespace engine
