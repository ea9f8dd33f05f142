#include "engine/metal/QVMetalImageCustomFilter05.h"

namespace engine {

QVMetalImageCustomFilter05::QVMetalImageCustomFilter05()
    : MatrixLook(QStringLiteral("MetalImageCustomFilter05"), {8 / 255.0, -20 / 255.0, 0, 0.8f, 1})
{}

} // namespace engine
