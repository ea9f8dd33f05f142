#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "BlueVelvet": rich, with velvet blue shadows and magenta highlights.
class VitrelBlueVelvetFilter : public VitrelLookupLook
{
public:
    VitrelBlueVelvetFilter() : VitrelLookupLook(QStringLiteral("BlueVelvet")) {}
};

} // namespace engine
