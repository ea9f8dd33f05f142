#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// The picture turned upside down (filter type 26).
class QVMetalImageFlipFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageFlipFilter")); }
};

} // namespace engine
