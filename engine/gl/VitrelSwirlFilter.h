#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// "Swirl" of still pictures: a disc about the centre twisted, most at the
// centre and not at all at its rim. Its disc reaches 0.8 of the half short
// side and twists by up to 3.2 radians (VitrelSwirl2Filter, the swirl of
// filter tracks, has other values).
class VitrelSwirlFilter : public VitrelEffectFilter
{
public:
    VitrelSwirlFilter();

protected:
    // `radius` as a fraction of half the picture's short side; `twist` the
    // turn at the centre in radians.
    VitrelSwirlFilter(float radius, float twist);
};

} // namespace engine
