#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// Lays its second input over its first by one mix factor (kernel
// "MetalImageAlphaBlendFilter"; the mix as a float in the buffer made at
// load, buffer 0). The first source feeds input 1, the second input 2.
class QVMetalImageAlphaBlendFilter : public QVMetalImageOutput
{
public:
    // The kernel (a failed build is logged), the 4-byte buffer, then mix 0.
    bool loadCPS() override;
    // Builds the kernel's pipeline in the background and drops it.
    static void initialize1();

    double mix() const { return m_mix; }
    void setMix(double mix);

    platform::metal::BufferPtr buffer() const { return m_buffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    double m_mix = 0;
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine
