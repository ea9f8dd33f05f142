#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QPointF>

#include <cstdint>

namespace engine {

// "Linearblur" (filter type 24): a streak along the angle's direction that
// grows with the distance from the line through the centre at that angle,
// outside a sharp band of the width. Kernel slots: buffer 0 the centre, 1
// the width, 2 the angle (in degrees), 3 the strength; each buffer is made by
// its first value and rewritten after. Used on the thread that drives the
// graph.
class QVMetalImageLinearBlurFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    // Normalised, 0 to 1.
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center);
    // In picture heights, 0 to 2.
    float width() const { return m_width; }
    void setWidth(float width);
    // Degrees, 0 to 360.
    float angle() const { return m_angle; }
    void setAngle(float angle);
    // 0 to 100.
    std::int32_t strength() const { return m_strength; }
    void setStrength(std::int32_t strength);

    platform::metal::BufferPtr centerBuffer() const { return m_centerBuffer; }
    platform::metal::BufferPtr widthBuffer() const { return m_widthBuffer; }
    platform::metal::BufferPtr angleBuffer() const { return m_angleBuffer; }
    platform::metal::BufferPtr strengthBuffer() const { return m_strengthBuffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    QPointF m_center;
    float m_width = 0;
    float m_angle = 0;
    std::int32_t m_strength = 0;
    platform::metal::BufferPtr m_centerBuffer;
    platform::metal::BufferPtr m_widthBuffer;
    platform::metal::BufferPtr m_angleBuffer;
    platform::metal::BufferPtr m_strengthBuffer;
};

} // namespace engine
