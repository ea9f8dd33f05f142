#include "engine/metal/MetalImageEntranceFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

MetalImageEntranceFilter::MetalImageEntranceFilter(QString kernelName, std::size_t progressSlot)
    : m_kernelName(std::move(kernelName)), m_progressSlot(progressSlot)
{}

bool MetalImageEntranceFilter::loadCPS()
{
    if (!loadComputePipeline(m_kernelName))
        return false;
    setAutoSize(true);
    return true;
}

void MetalImageEntranceFilter::setAspectRatio(float progress)
{
    m_aspectRatio = progress;
    writeParameter(m_aspectRatioBuffer, BufferLife::NewPerSet, encodeFloat(progress));
}

void MetalImageEntranceFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_aspectRatioBuffer, 0, m_progressSlot);
}

} // namespace engine
