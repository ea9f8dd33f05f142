#include "engine/metal/QVMetalImageHVFlipFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

bool QVMetalImageHVFlipFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("QVMetalImageHVFlipFilter")))
        return false;
    setIsVerticleMirror(false);
    setIsHorizentalMirror(false);
    return true;
}

void QVMetalImageHVFlipFilter::setIsVerticleMirror(bool mirror)
{
    m_isVerticleMirror = mirror;
    writeParameter(m_verticleBuffer, BufferLife::NewPerSet, encodeFlag(mirror));
}

void QVMetalImageHVFlipFilter::setIsHorizentalMirror(bool mirror)
{
    m_isHorizentalMirror = mirror;
    writeParameter(m_horizentalBuffer, BufferLife::NewPerSet, encodeFlag(mirror));
}

void QVMetalImageHVFlipFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_verticleBuffer, 0, 0);
    encoder.setBuffer(m_horizentalBuffer, 0, 1);
}

} // namespace engine
