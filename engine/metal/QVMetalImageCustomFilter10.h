#pragma once

#include "engine/metal/MatrixLook.h"

namespace engine {

// The "Cool" look (filter type 10, kernel "MetalImageCustomFilter10"): a cooler picture.
class QVMetalImageCustomFilter10 : public MatrixLook
{
public:
    QVMetalImageCustomFilter10();
};

} // namespace engine
