#pragma once

#include "platform/gl/VitrelTwoInputFilter.h"

namespace platform::gl {

// Lays the second input over the first, both with premultiplied alpha:
// input 2 + input 1 x (1 - input 2's alpha). Input 1 is texture location 0,
// input 2 location 1.
class VitrelTwoMergeFilter : public VitrelTwoInputFilter
{
public:
    VitrelTwoMergeFilter();
};

} // namespace platform::gl
