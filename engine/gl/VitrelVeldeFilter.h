#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Velde": a golden, greenish vintage.
class VitrelVeldeFilter : public VitrelLookupLook
{
public:
    VitrelVeldeFilter() : VitrelLookupLook(QStringLiteral("Velde")) {}
};

} // namespace engine
