#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Basalt": cool stone grey with lifted blacks.
class VitrelBasaltFilter : public VitrelLookupLook
{
public:
    VitrelBasaltFilter() : VitrelLookupLook(QStringLiteral("Basalt")) {}
};

} // namespace engine
