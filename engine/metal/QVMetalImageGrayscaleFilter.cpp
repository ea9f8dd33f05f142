#include "engine/metal/QVMetalImageGrayscaleFilter.h"

namespace engine {

bool QVMetalImageGrayscaleFilter::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageGrayscaleFilter"), true);
}

} // namespace engine
