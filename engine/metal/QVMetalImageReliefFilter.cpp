#include "engine/metal/QVMetalImageReliefFilter.h"

namespace engine {

bool QVMetalImageReliefFilter::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageReliefFilter"), true);
}

} // namespace engine
