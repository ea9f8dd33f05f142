#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Malachite": clear greens and teals.
class VitrelMalachiteFilter : public VitrelLookupLook
{
public:
    VitrelMalachiteFilter() : VitrelLookupLook(QStringLiteral("Malachite")) {}
};

} // namespace engine
