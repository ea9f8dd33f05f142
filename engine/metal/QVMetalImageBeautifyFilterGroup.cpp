#include "engine/metal/QVMetalImageBeautifyFilterGroup.h"

namespace engine {

bool QVMetalImageBeautifyFilterGroup::loadCPS()
{
    return loadComputePipeline(QStringLiteral("kBeautifyFilter"), true);
}

} // namespace engine
