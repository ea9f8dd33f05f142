#include "engine/metal/QVMetalImageTwoMergeFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

bool QVMetalImageTwoMergeFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageTwoMergeFilter"), true))
        return false;
    m_withOverlay = newParameterBuffer(4);
    m_withoutOverlay = newParameterBuffer(4);
    m_withPremultipliedOverlay = newParameterBuffer(4);
    writeParameter(m_withOverlay, BufferLife::Kept, encodeInt(1));
    writeParameter(m_withoutOverlay, BufferLife::Kept, encodeInt(0));
    writeParameter(m_withPremultipliedOverlay, BufferLife::Kept, encodeInt(2));
    return true;
}

platform::metal::BufferPtr QVMetalImageTwoMergeFilter::overlayFlagBuffer() const
{
    if (!inputTexture2())
        return m_withoutOverlay;
    return m_isPremultiplied ? m_withPremultipliedOverlay : m_withOverlay;
}

void QVMetalImageTwoMergeFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(overlayFlagBuffer(), 0, 0);
}

} // namespace engine
