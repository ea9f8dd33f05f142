#pragma once

#include "engine/metal/MatrixLook.h"

namespace engine {

// The "Sepia" look (filter type 7, kernel "MetalImageCustomFilter07"): an old brown print.
class QVMetalImageCustomFilter07 : public MatrixLook
{
public:
    QVMetalImageCustomFilter07();
};

} // namespace engine
