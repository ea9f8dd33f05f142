#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// The whole picture turned about the centre, more the nearer the centre,
// and drawn in towards it (filter type 35).
class VitrelWhirlpoolFilter : public VitrelEffectFilter
{
public:
    VitrelWhirlpoolFilter();
};

} // namespace engine
