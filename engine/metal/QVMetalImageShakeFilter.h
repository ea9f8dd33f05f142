#pragma once

#include "engine/metal/MetalImageEntranceFilter.h"

namespace engine {

// "Shaking" (filter type 51, kernel "QVMetalImageShakeFilter"): the picture
// shakes and settles as the progress grows. The direction flag is one byte
// (1 sideways, 0 up and down) in a new buffer per set at buffer 0 (its
// `horizentalBuffer`); the progress is at buffer 1 (its `shakeAspectBuffer`,
// aspectRatioBuffer here). Load values: sideways; no progress.
class QVMetalImageShakeFilter : public MetalImageEntranceFilter
{
public:
    QVMetalImageShakeFilter();
    bool loadCPS() override;

    bool isHorizental() const { return m_isHorizental; }
    void setIsHorizental(bool horizontal);
    platform::metal::BufferPtr horizentalBuffer() const { return m_horizentalBuffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    bool m_isHorizental = false;
    platform::metal::BufferPtr m_horizentalBuffer;
};

} // namespace engine
