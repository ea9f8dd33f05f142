#include "engine/metal/QVMetalImageCustomFilter02.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

namespace {

constexpr std::size_t kCustomLookBufferLength = 80;
constexpr std::size_t kCustomLookBrightnessOffset = 0;
constexpr std::size_t kCustomLookContrastOffset = 4;
constexpr std::size_t kCustomLookMatrixOffset = 16;

// The second look: a little brighter, more contrast, livelier colours.
constexpr double kSecondLookBrightness = 0.02;
constexpr double kSecondLookContrast = 1.1;
constexpr float kSecondLookSaturation = 1.25f;

} // namespace

QVMetalImageCustomFilter02::QVMetalImageCustomFilter02(QString kernelName)
    : QVMetalImageCustomFilter01(std::move(kernelName))
{
    colorMatrixIdentity(m_colorMatrix);
}

bool QVMetalImageCustomFilter02::loadCPS()
{
    if (!QVMetalImageCustomFilter01::loadCPS())
        return false;
    lookBuffer() = newParameterBuffer(kCustomLookBufferLength);
    setBrightness(kSecondLookBrightness);
    setContrast(kSecondLookContrast);
    reset();
    adjustSaturation(kSecondLookSaturation);
    return true;
}

void QVMetalImageCustomFilter02::setBrightness(double brightness)
{
    m_brightness = brightness;
    writeParameter(lookBuffer(), BufferLife::Kept, encodeFloat(brightness), kCustomLookBrightnessOffset,
                   kCustomLookBufferLength);
}

void QVMetalImageCustomFilter02::setContrast(double contrast)
{
    m_contrast = contrast;
    writeParameter(lookBuffer(), BufferLife::Kept, encodeFloat(contrast), kCustomLookContrastOffset,
                   kCustomLookBufferLength);
}

void QVMetalImageCustomFilter02::reset()
{
    colorMatrixIdentity(m_colorMatrix);
    _updateColorMatrix();
}

void QVMetalImageCustomFilter02::rotateHue(float degrees)
{
    colorMatrixRotateHue(m_colorMatrix, degrees);
    _updateColorMatrix();
}

void QVMetalImageCustomFilter02::adjustSaturation(float saturation)
{
    colorMatrixSaturate(m_colorMatrix, saturation);
    _updateColorMatrix();
}

void QVMetalImageCustomFilter02::adjustBrightness(float brightness)
{
    colorMatrixScale(m_colorMatrix, brightness, brightness, brightness);
    _updateColorMatrix();
}

void QVMetalImageCustomFilter02::_updateColorMatrix()
{
    writeParameter(lookBuffer(), BufferLife::Kept, encodeColorMatrix(m_colorMatrix), kCustomLookMatrixOffset,
                   kCustomLookBufferLength);
}

} // namespace engine
