#pragma once

#include "engine/metal/MatrixLook.h"

namespace engine {

// The "Fade" look (filter type 5, kernel "MetalImageCustomFilter05"): faded colours with lifted blacks.
class QVMetalImageCustomFilter05 : public MatrixLook
{
public:
    QVMetalImageCustomFilter05();
};

} // namespace engine
