#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// "Wave": the picture rippled (filter type 34).
class QVMetalImageWaveFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageWaveFilter")); }
};

} // namespace engine
