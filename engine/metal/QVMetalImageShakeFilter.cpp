#include "engine/metal/QVMetalImageShakeFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

QVMetalImageShakeFilter::QVMetalImageShakeFilter()
    : MetalImageEntranceFilter(QStringLiteral("QVMetalImageShakeFilter"), 1)
{}

bool QVMetalImageShakeFilter::loadCPS()
{
    if (!MetalImageEntranceFilter::loadCPS())
        return false;
    setIsHorizental(true);
    return true;
}

void QVMetalImageShakeFilter::setIsHorizental(bool horizontal)
{
    m_isHorizental = horizontal;
    writeParameter(m_horizentalBuffer, BufferLife::NewPerSet, encodeFlag(horizontal));
}

void QVMetalImageShakeFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    MetalImageEntranceFilter::bindParameters(encoder);
    encoder.setBuffer(m_horizentalBuffer, 0, 0);
}

} // namespace engine
