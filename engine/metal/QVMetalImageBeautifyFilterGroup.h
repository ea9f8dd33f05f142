#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// "Beautiful" (filter type 21, kernel "kBeautifyFilter"): skin smoothed by an
// edge-preserving mean and blended back towards the picture where an edge
// mask finds edges, so that outlines stay sharp; no parameters.
class QVMetalImageBeautifyFilterGroup : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
};

} // namespace engine
