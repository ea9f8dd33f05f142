#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// Contrast about middle grey (kernel "MetalImageContrastFilter"): the
// contrast as a float in one 4-byte buffer made at load and rewritten by
// every set, at buffer 0. Load value 1.0 (no change).
class QVMetalImageContrastFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    double contrast() const { return m_contrast; }
    void setContrast(double contrast);
    platform::metal::BufferPtr buffer() const { return m_buffer; }

    // Builds the kernel's pipeline from the shared library in the
    // background and drops it (warms the device's program cache).
    static void initialize1();

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    double m_contrast = 0;
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine
