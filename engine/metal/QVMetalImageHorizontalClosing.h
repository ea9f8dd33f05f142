#pragma once

#include "engine/metal/MetalImageEntranceFilter.h"

namespace engine {

// "Close In" (filter type 49, kernel "QVMetalImageHorizontalClosing"): the picture closes in from both side edges towards the centre as the progress
// (buffer 0) grows. The picture shows whole until the first set.
class QVMetalImageHorizontalClosing : public MetalImageEntranceFilter
{
public:
    QVMetalImageHorizontalClosing();
};

} // namespace engine
