#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Licorice": deep and dark, magenta in the shadows.
class VitrelLicoriceFilter : public VitrelLookupLook
{
public:
    VitrelLicoriceFilter() : VitrelLookupLook(QStringLiteral("Licorice")) {}
};

} // namespace engine
