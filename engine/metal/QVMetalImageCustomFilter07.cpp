#include "engine/metal/QVMetalImageCustomFilter07.h"

namespace engine {

QVMetalImageCustomFilter07::QVMetalImageCustomFilter07()
    : MatrixLook(QStringLiteral("MetalImageCustomFilter07"), {10 / 255.0, 5 / 255.0, 0, 0.6f, 1})
{}

} // namespace engine
