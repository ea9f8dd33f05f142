#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QPointF>

namespace engine {

// The "Glitch" look (kernel "MetalImageGlitchFilter"): the frame number picks
// a row of a nine-step cycle of offsets, so the look repeats every nine
// frames. The point offset (two floats, buffer 0) and the colour offset (a
// float, buffer 1) each go into a new buffer per set; both slots stay unbound
// until the first frame number arrives.
class QVMetalImageGlitchFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    // Stores the frame number and sets the offsets of its row of the cycle:
    // row ((n mod 9) + 9) mod 9, so negative numbers count back from row 0.
    void setRenderIndex(std::int64_t index) override;

    QPointF pointOffset() const { return m_pointOffset; }
    void setPointOffset(const QPointF& offset);
    float colorOffset() const { return m_colorOffset; }
    void setColorOffset(float offset);

    platform::metal::BufferPtr offsetBuffer() const { return m_offsetBuffer; }
    platform::metal::BufferPtr colorOffsetBuffer() const { return m_colorOffsetBuffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    QPointF m_pointOffset;
    float m_colorOffset = 0;
    platform::metal::BufferPtr m_offsetBuffer;
    platform::metal::BufferPtr m_colorOffsetBuffer;
};

} // namespace engine
