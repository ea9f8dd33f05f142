#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Kyoto": amber light over teal shadows, gently faded.
class VitrelKyotoFilte : public VitrelLookupLook
{
public:
    VitrelKyotoFilte() : VitrelLookupLook(QStringLiteral("Kyoto")) {}
};

} // namespace engine
