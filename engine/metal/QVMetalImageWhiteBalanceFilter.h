#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// The clip's white balance (kernel "MetalImageWhiteBalanceFilter"). The
// kernel receives the temperature mapped so that 5000 is neutral (buffer 0)
// and the tint / 100 (buffer 1); each value goes into a new buffer, so frames
// already encoded keep theirs. Load values: temperature 5000, tint 0.
class QVMetalImageWhiteBalanceFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    // The last values set, as given.
    float temperature() const { return m_temperature; }
    void setTemperature(float temperature);
    float tint() const { return m_tint; }
    void setTint(float tint);

    platform::metal::BufferPtr temperatureBuffer() const { return m_temperatureBuffer; }
    platform::metal::BufferPtr tintBuffer() const { return m_tintBuffer; }

    // What the kernel receives for a temperature: 0 counts as 5000; below
    // 5000 (T - 5000) x 0.0004, else (T - 5000) x 0.00006, in double
    // precision.
    static double mappedTemperature(double temperature);

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    float m_temperature = 0;
    float m_tint = 0;
    platform::metal::BufferPtr m_temperatureBuffer;
    platform::metal::BufferPtr m_tintBuffer;
};

} // namespace engine
