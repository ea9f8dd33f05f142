#include "engine/metal/QVMetalImageCustomFilter09.h"

namespace engine {

bool QVMetalImageCustomFilter09::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageCustomFilter09"), true);
}

} // namespace engine
