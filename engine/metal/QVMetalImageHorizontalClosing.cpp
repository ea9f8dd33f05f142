#include "engine/metal/QVMetalImageHorizontalClosing.h"

namespace engine {

QVMetalImageHorizontalClosing::QVMetalImageHorizontalClosing()
    : MetalImageEntranceFilter(QStringLiteral("QVMetalImageHorizontalClosing"), 0)
{}

} // namespace engine
