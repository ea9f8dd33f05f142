#include "engine/metal/QVMetalImageCustomFilter08.h"

namespace engine {

QVMetalImageCustomFilter08::QVMetalImageCustomFilter08()
    : QVMetalImageCustomFilter02(QStringLiteral("MetalImageCustomFilter08"))
{}

bool QVMetalImageCustomFilter08::loadCPS()
{
    if (!QVMetalImageCustomFilter02::loadCPS())
        return false;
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
