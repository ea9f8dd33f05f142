#include "engine/metal/QVMetalImageGhostFilter.h"

namespace engine {

bool QVMetalImageGhostFilter::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageFilterGhost"), true);
}

} // namespace engine
