#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// A clip's colour adjustments in one pass (kernel
// "MetalImageClipColorFilter"), in the order the OpenGL clip chain applies
// its colour filters, each step clamped to 0..1 as a pass of its own would
// be: hue turn, saturation, exposure, brightness, contrast, sharpening,
// highlights and shadows, white balance. The values are those the OpenGL
// filters take; the load values change nothing. Every set writes all values
// into a new buffer (buffer 0), so frames already encoded keep theirs.
class QVMetalImageClipColorFilter : public QVMetalImageOutput
{
public:
    struct Values
    {
        float hue = 0; // degrees
        float saturation = 1;
        float exposure = 0; // stops
        float brightness = 0;
        float contrast = 1;
        float sharpness = 0;
        float shadows = 0;
        float highlights = 1;
        float temperature = 5000; // kelvin, no tint

        bool operator==(const Values&) const = default;
    };

    bool loadCPS() override;

    const Values& values() const { return m_values; }
    void setValues(const Values& values);

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    Values m_values;
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine
