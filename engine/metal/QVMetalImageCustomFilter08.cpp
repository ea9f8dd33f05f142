#include "engine/metal/QVMetalImageCustomFilter08.h"

namespace engine {

namespace {
// Brightness and contrast floats, 8 bytes unused, then the 4 x 4 matrix.
constexpr std::size_t kSkyLookBufferLength = 80;
} // namespace

bool QVMetalImageCustomFilter08::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageCustomFilter08"), true))
        return false;
    lookBuffer() = newParameterBuffer(kSkyLookBufferLength);
    setBrightness(0);
    setContrast(1);
    setIntensity(1);
    reset();
    setBrightness(10 / 255.0);
    setContrast(15 / 255.0);
    rotateHue(-20);
    adjustSaturation(1.2f);
    adjustBrightness(0.95f);
    return true;
}

} // namespace engine
