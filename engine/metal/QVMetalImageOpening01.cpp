#include "engine/metal/QVMetalImageOpening01.h"

namespace engine {

QVMetalImageOpening01::QVMetalImageOpening01()
    : MetalImageEntranceFilter(QStringLiteral("QVMetalImageOpening01"), 0)
{}

} // namespace engine
