#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QPointF>

#include <cstdint>

namespace engine {

// "Radialblur" (filter type 23): a zoom blur towards the centre outside a
// sharp disc of the radius. Kernel slots: buffer 0 the centre (its x written
// times 1.01), 1 the radius, 2 the strength; each buffer is made by its
// first value and rewritten after. Used on the thread that drives the graph.
class QVMetalImageRadialBlurFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    // Normalised, 0 to 1.
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center);
    // In picture heights, 0 to 2.
    float radius() const { return m_radius; }
    void setRadius(float radius);
    // 0 to 100.
    std::int32_t strength() const { return m_strength; }
    void setStrength(std::int32_t strength);

    platform::metal::BufferPtr centerBuffer() const { return m_centerBuffer; }
    platform::metal::BufferPtr radiusBuffer() const { return m_radiusBuffer; }
    platform::metal::BufferPtr strengthBuffer() const { return m_strengthBuffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    QPointF m_center;
    float m_radius = 0;
    std::int32_t m_strength = 0;
    platform::metal::BufferPtr m_centerBuffer;
    platform::metal::BufferPtr m_radiusBuffer;
    platform::metal::BufferPtr m_strengthBuffer;
};

} // namespace engine
