#pragma once

#include "engine/metal/MetalImageEntranceFilter.h"

namespace engine {

// "Open Out" (filter type 47, kernel "QVMetalImageOpening01"): the picture opens from the centre column towards both sides as the progress
// (buffer 0) grows. The picture shows whole until the first set.
class QVMetalImageOpening01 : public MetalImageEntranceFilter
{
public:
    QVMetalImageOpening01();
};

} // namespace engine
