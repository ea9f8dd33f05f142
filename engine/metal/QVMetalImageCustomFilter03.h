#pragma once

#include "engine/metal/QVMetalImageCustomFilter01.h"

namespace engine {

// The "B&W" look (filter type 3, kernel "MetalImageCustomFilter03"): a grey
// picture with its own brightness and contrast amount, written as floats
// into the look's 8-byte buffer (brightness at byte 0, contrast at byte 4),
// made at load and rewritten by every set. Load values: brightness 20/255,
// contrast 40/255, intensity 1.
class QVMetalImageCustomFilter03 : public QVMetalImageCustomFilter01
{
public:
    QVMetalImageCustomFilter03();

    bool loadCPS() override;

    double brightness() const { return m_brightness; }
    void setBrightness(double brightness);
    double contrast() const { return m_contrast; }
    void setContrast(double contrast);

private:
    double m_brightness = 0;
    double m_contrast = 0;
};

} // namespace engine
