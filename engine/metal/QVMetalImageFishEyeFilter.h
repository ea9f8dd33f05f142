#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// "Fisheye": the centre magnified, the corners kept (filter type 33).
class QVMetalImageFishEyeFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageFishEyeFilter")); }
};

} // namespace engine
