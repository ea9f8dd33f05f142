#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// "Swirl": a disc about the centre twisted (filter type 32).
class QVMetalImageSwirlFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageSwirlFilter")); }
};

} // namespace engine
