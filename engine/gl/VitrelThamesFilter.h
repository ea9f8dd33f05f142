#pragma once

#include "engine/gl/VitrelLookupLook.h"

namespace engine {

// The look "Thames": a muted river grey-green of low contrast.
class VitrelThamesFilter : public VitrelLookupLook
{
public:
    VitrelThamesFilter() : VitrelLookupLook(QStringLiteral("Thames")) {}
};

} // namespace engine
