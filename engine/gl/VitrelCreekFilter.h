#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Creek": cyan highlights over warm shadows.
class VitrelCreekFilter : public VitrelLookupLook
{
public:
    VitrelCreekFilter() : VitrelLookupLook(QStringLiteral("Creek")) {}
};

} // namespace engine
