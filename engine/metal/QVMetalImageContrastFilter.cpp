#include "engine/metal/QVMetalImageContrastFilter.h"

#include "engine/metal/MetalParameterEncoding.h"
#include "engine/metal/QVMetalShared.h"

namespace engine {

namespace {
const QString kContrastKernelName = QStringLiteral("MetalImageContrastFilter");
}

bool QVMetalImageContrastFilter::loadCPS()
{
    if (!loadComputePipeline(kContrastKernelName, true))
        return false;
    m_buffer = newParameterBuffer(sizeof(float));
    setContrast(1.0);
    return true;
}

void QVMetalImageContrastFilter::setContrast(double contrast)
{
    m_contrast = contrast;
    writeParameter(m_buffer, BufferLife::Kept, encodeFloat(contrast));
}

void QVMetalImageContrastFilter::initialize1()
{
    const auto device = QVMetalShared::sharedDevice();
    const auto library = QVMetalShared::sharedLibrary();
    if (!device || !library)
        return;
    if (auto function = library->newFunctionWithName(kContrastKernelName))
        device->newComputePipelineStateAsync(function,
                                             [](platform::metal::ComputePipelineStatePtr, QString) {});
}

void QVMetalImageContrastFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_buffer, 0, 0);
}

} // namespace engine
