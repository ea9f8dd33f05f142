#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Gymnopedies": soft and faded pastels in a pink light.
class VitrelGymnopediesFilter : public VitrelLookupLook
{
public:
    VitrelGymnopediesFilter() : VitrelLookupLook(QStringLiteral("Gymnopedies")) {}
};

} // namespace engine
