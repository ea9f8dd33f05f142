#include "engine/metal/QVMetalImageCustomFilter08.h"

namespace engine {

QVMetalImageCustomFilter08::QVMetalImageCustomFilter08()
    : MatrixLook(QStringLiteral("MetalImageCustomFilter08"), {10 / 255.0, 15 / 255.0, -20, 1.2f, 0.95f})
{}

} // namespace engine
