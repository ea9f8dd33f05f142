#include "engine/metal/QVMetalImageAlphaBlendFilter.h"

#include "engine/metal/MetalParameterEncoding.h"
#include "engine/metal/QVMetalShared.h"

namespace engine {

namespace {
const QString kAlphaBlendKernel = QStringLiteral("MetalImageAlphaBlendFilter");
}

bool QVMetalImageAlphaBlendFilter::loadCPS()
{
    if (!loadComputePipeline(kAlphaBlendKernel, true))
        return false;
    m_buffer = newParameterBuffer(4);
    setMix(0);
    return true;
}

void QVMetalImageAlphaBlendFilter::initialize1()
{
    const platform::metal::DevicePtr device = QVMetalShared::sharedDevice();
    const platform::metal::LibraryPtr library = QVMetalShared::sharedLibrary();
    if (!device || !library)
        return;
    if (const platform::metal::FunctionPtr function = library->newFunctionWithName(kAlphaBlendKernel))
        device->newComputePipelineStateAsync(function,
                                             [](platform::metal::ComputePipelineStatePtr, QString) {});
}

void QVMetalImageAlphaBlendFilter::setMix(double mix)
{
    m_mix = mix;
    writeParameter(m_buffer, BufferLife::Kept, encodeFloat(mix));
}

void QVMetalImageAlphaBlendFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_buffer, 0, 0);
}

} // namespace engine
