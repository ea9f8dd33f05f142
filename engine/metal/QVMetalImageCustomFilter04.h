#pragma once

#include "engine/metal/MatrixLook.h"

namespace engine {

// The "Warm" look (filter type 4, kernel "MetalImageCustomFilter04"): a warmer picture.
class QVMetalImageCustomFilter04 : public MatrixLook
{
public:
    QVMetalImageCustomFilter04();
};

} // namespace engine
