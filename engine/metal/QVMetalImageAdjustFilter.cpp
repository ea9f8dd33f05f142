#include "engine/metal/QVMetalImageAdjustFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

namespace {
constexpr std::size_t kAdjustMatrixLength = 64;
}

QVMetalImageAdjustFilter::QVMetalImageAdjustFilter()
{
    colorMatrixIdentity(m_colorMatrix);
}

bool QVMetalImageAdjustFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageAdjustFilter"), true))
        return false;
    m_buffer = newParameterBuffer(kAdjustMatrixLength);
    reset();
    return true;
}

void QVMetalImageAdjustFilter::reset()
{
    colorMatrixIdentity(m_colorMatrix);
    writeColorMatrix();
}

void QVMetalImageAdjustFilter::adjustBrightness(float brightness)
{
    colorMatrixScale(m_colorMatrix, brightness, brightness, brightness);
    writeColorMatrix();
}

void QVMetalImageAdjustFilter::writeColorMatrix()
{
    writeParameter(m_buffer, BufferLife::Kept, encodeColorMatrix(m_colorMatrix), 0, kAdjustMatrixLength);
}

void QVMetalImageAdjustFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_buffer, 0, 0);
}

} // namespace engine
