#include "engine/metal/QVMetalImageVerticleOpeningFilter.h"

namespace engine {

QVMetalImageVerticleOpeningFilter::QVMetalImageVerticleOpeningFilter()
    : MetalImageEntranceFilter(QStringLiteral("QVMetalImageVerticleOpeningFilter"), 0)
{}

bool QVMetalImageVerticleOpeningFilter::loadCPS()
{
    if (!MetalImageEntranceFilter::loadCPS())
        return false;
    setAspectRatio(0.001f);
    return true;
}

} // namespace engine
