#include "engine/metal/QVMetalImageCustomFilter06.h"

namespace engine {

QVMetalImageCustomFilter06::QVMetalImageCustomFilter06()
    : MatrixLook(QStringLiteral("MetalImageCustomFilter06"), {0, 30 / 255.0, 0, 1.3f, 1})
{}

} // namespace engine
