#pragma once

#include "engine/metal/ColorMatrix.h"
#include "engine/metal/QVMetalImageCustomFilter01.h"

namespace engine {

// The second colour look (kernel "MetalImageCustomFilter02"): brightness,
// contrast and a colour matrix, mixed with the input by the intensity. Its
// 80-byte look buffer, made at load and rewritten by every setter, holds
// brightness as a float at byte 0, contrast at byte 4 and the colour matrix
// as 16 floats (row by row) from byte 16.
class QVMetalImageCustomFilter02 : public QVMetalImageCustomFilter01
{
public:
    // Looks that build on this one pass their own kernel name.
    explicit QVMetalImageCustomFilter02(QString kernelName = QStringLiteral("MetalImageCustomFilter02"));

    // The look's buffer and its fixed values.
    bool loadCPS() override;

    double brightness() const { return m_brightness; }
    void setBrightness(double brightness);
    double contrast() const { return m_contrast; }
    void setContrast(double contrast);
    const ColorMatrix& colorMatrix() const { return m_colorMatrix; }

    // The matrix back to the identity.
    void reset();
    void rotateHue(float degrees);
    void adjustSaturation(float saturation);
    void adjustBrightness(float brightness);

private:
    void _updateColorMatrix();

    double m_brightness = 0;
    double m_contrast = 1;
    ColorMatrix m_colorMatrix{};
};

} // namespace engine
