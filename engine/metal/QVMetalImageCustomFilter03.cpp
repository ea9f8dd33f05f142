#include "engine/metal/QVMetalImageCustomFilter03.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

namespace {
constexpr std::size_t kBlackWhiteLookLength = 8;
constexpr std::size_t kBlackWhiteBrightnessOffset = 0;
constexpr std::size_t kBlackWhiteContrastOffset = 4;
} // namespace

QVMetalImageCustomFilter03::QVMetalImageCustomFilter03()
    : QVMetalImageCustomFilter01(QStringLiteral("MetalImageCustomFilter03"))
{}

bool QVMetalImageCustomFilter03::loadCPS()
{
    if (!QVMetalImageCustomFilter01::loadCPS())
        return false;
    lookBuffer() = newParameterBuffer(kBlackWhiteLookLength);
    setBrightness(0);
    setContrast(1);
    setIntensity(1);
    setBrightness(20 / 255.0);
    setContrast(40 / 255.0);
    return true;
}

void QVMetalImageCustomFilter03::setBrightness(double brightness)
{
    m_brightness = brightness;
    writeParameter(lookBuffer(), BufferLife::Kept, encodeFloat(brightness), kBlackWhiteBrightnessOffset,
                   kBlackWhiteLookLength);
}

void QVMetalImageCustomFilter03::setContrast(double contrast)
{
    m_contrast = contrast;
    writeParameter(lookBuffer(), BufferLife::Kept, encodeFloat(contrast), kBlackWhiteContrastOffset,
                   kBlackWhiteLookLength);
}

} // namespace engine
