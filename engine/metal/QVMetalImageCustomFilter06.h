#pragma once

#include "engine/metal/MatrixLook.h"

namespace engine {

// The "Vivid" look (filter type 6, kernel "MetalImageCustomFilter06"): strong colours on an S-curve.
class QVMetalImageCustomFilter06 : public MatrixLook
{
public:
    QVMetalImageCustomFilter06();
};

} // namespace engine
