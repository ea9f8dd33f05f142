#pragma once

#include "engine/metal/MetalImageEntranceFilter.h"

namespace engine {

// "Wipe Right" (filter type 48, kernel "QVMetalImageOpening02"): the picture
// is uncovered from the left edge as the progress (buffer 0) grows. No
// progress until the first set.
class QVMetalImageOpening02 : public MetalImageEntranceFilter
{
public:
    QVMetalImageOpening02();
};

} // namespace engine
