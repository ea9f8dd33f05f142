#include "engine/metal/QVMetalImageOpening02.h"

namespace engine {

QVMetalImageOpening02::QVMetalImageOpening02()
    : MetalImageEntranceFilter(QStringLiteral("QVMetalImageOpening02"), 0)
{}

} // namespace engine
