#include "engine/metal/QVMetalImageCustomFilter04.h"

namespace engine {

QVMetalImageCustomFilter04::QVMetalImageCustomFilter04()
    : MatrixLook(QStringLiteral("MetalImageCustomFilter04"), {5 / 255.0, 10 / 255.0, 10, 1.1f, 1})
{}

} // namespace engine
