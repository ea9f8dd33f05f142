#include "engine/metal/MatrixLook.h"

namespace engine {

MatrixLook::MatrixLook(QString kernelName, const MatrixLookRecipe& recipe)
    : QVMetalImageCustomFilter02(std::move(kernelName))
    , m_recipe(recipe)
{}

bool MatrixLook::loadCPS()
{
    if (!QVMetalImageCustomFilter02::loadCPS())
        return false;
    setBrightness(0);
    setContrast(1);
    setIntensity(1);
    reset();
    setBrightness(m_recipe.brightness);
    setContrast(m_recipe.contrast);
    rotateHue(m_recipe.hueDegrees);
    adjustSaturation(m_recipe.saturation);
    adjustBrightness(m_recipe.brightnessFactor);
    return true;
}

} // namespace engine
