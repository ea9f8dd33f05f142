#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Rosewood": red-brown warmth.
class VitrelRosewoodFilter : public VitrelLookupLook
{
public:
    VitrelRosewoodFilter() : VitrelLookupLook(QStringLiteral("Rosewood")) {}
};

} // namespace engine
