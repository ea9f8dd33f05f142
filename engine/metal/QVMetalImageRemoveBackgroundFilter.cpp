#include "engine/metal/QVMetalImageRemoveBackgroundFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

namespace {
constexpr std::size_t kRemovalBufferLength = 16;
constexpr std::size_t kRemovalColourOffset = 0;
constexpr std::size_t kRemovalToleranceOffset = 12;
} // namespace

bool QVMetalImageRemoveBackgroundFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageRemoveBackgroundColor"), true))
        return false;
    m_buffer = newParameterBuffer(kRemovalBufferLength);
    setColor(QColor(0, 255, 0));
    setTolerance(0);
    return true;
}

void QVMetalImageRemoveBackgroundFilter::setColor(const QColor& color)
{
    m_color = color;
    writeParameter(m_buffer, BufferLife::Kept,
                   encodeFloats({float(color.redF()), float(color.greenF()), float(color.blueF())}),
                   kRemovalColourOffset, kRemovalBufferLength);
}

void QVMetalImageRemoveBackgroundFilter::setTolerance(float tolerance)
{
    m_tolerance = tolerance;
    writeParameter(m_buffer, BufferLife::Kept, encodeFloat(tolerance), kRemovalToleranceOffset,
                   kRemovalBufferLength);
}

void QVMetalImageRemoveBackgroundFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_buffer, 0, 0);
}

} // namespace engine
