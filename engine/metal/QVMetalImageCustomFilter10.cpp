#include "engine/metal/QVMetalImageCustomFilter10.h"

namespace engine {

QVMetalImageCustomFilter10::QVMetalImageCustomFilter10()
    : MatrixLook(QStringLiteral("MetalImageCustomFilter10"), {-5 / 255.0, 20 / 255.0, -10, 1.05f, 1})
{}

} // namespace engine
