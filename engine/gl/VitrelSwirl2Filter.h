#pragma once

#include "engine/gl/VitrelSwirlFilter.h"

namespace engine {

// "Swirl" of filter tracks (filter type 32), the picture of the compute
// path's swirl: the disc reaches the half short side and twists by up to
// 2.5 radians.
class VitrelSwirl2Filter : public VitrelSwirlFilter
{
public:
    VitrelSwirl2Filter() : VitrelSwirlFilter(1.0f, 2.5f) {}
};

} // namespace engine
