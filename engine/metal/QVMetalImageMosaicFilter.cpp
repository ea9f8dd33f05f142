#include "engine/metal/QVMetalImageMosaicFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

#include <array>

namespace engine {

bool QVMetalImageMosaicFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageMosaicFilter")))
        return false;
    m_buffer = newParameterBuffer(sizeof(std::int32_t));
    setStrength(18);
    setAlpha(100);
    setAutoSize(true);
    setStartX(0.1f);
    setStartY(0.1f);
    setWidth(0.1f);
    setHeight(0.1f);
    return true;
}

void QVMetalImageMosaicFilter::setStrength(float strength)
{
    setFloatValue(m_strength, m_strengthBuffer, strength);
}

void QVMetalImageMosaicFilter::setAlpha(float alpha)
{
    setFloatValue(m_alpha, m_alphaBuffer, alpha);
}

void QVMetalImageMosaicFilter::setStartX(float startX)
{
    setFloatValue(m_startX, m_startXBuffer, startX);
}

void QVMetalImageMosaicFilter::setStartY(float startY)
{
    setFloatValue(m_startY, m_startYBuffer, startY);
}

void QVMetalImageMosaicFilter::setWidth(float width)
{
    setFloatValue(m_width, m_widthBuffer, width);
}

void QVMetalImageMosaicFilter::setHeight(float height)
{
    setFloatValue(m_height, m_heightBuffer, height);
}

void QVMetalImageMosaicFilter::setFloatValue(float& property, platform::metal::BufferPtr& buffer, float value)
{
    property = value;
    writeParameter(buffer, BufferLife::NewPerSet, encodeFloat(value));
}

void QVMetalImageMosaicFilter::setRotation(float degrees)
{
    m_rotation = degrees;
    writeParameter(m_radianBuffer, BufferLife::NewPerSet, encodeDegrees(degrees));
}

void QVMetalImageMosaicFilter::setMosaicType(std::int32_t type)
{
    m_mosaicType = type;
    if (m_buffer)
        writeParameter(m_buffer, BufferLife::Kept, encodeInt(type));
}

void QVMetalImageMosaicFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    const std::array<const platform::metal::BufferPtr*, 8> parameterBuffers{
        &m_strengthBuffer, &m_alphaBuffer,  &m_startXBuffer, &m_startYBuffer,
        &m_widthBuffer,    &m_heightBuffer, &m_radianBuffer, &m_buffer,
    };
    for (std::size_t slot = 0; slot < parameterBuffers.size(); ++slot)
        encoder.setBuffer(*parameterBuffers[slot], 0, slot);
}

} // namespace engine
