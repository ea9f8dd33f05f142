#include "engine/metal/QVMetalImageNeonFilter.h"

namespace engine {

bool QVMetalImageNeonFilter::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageNeonFilter"), true);
}

} // namespace engine
