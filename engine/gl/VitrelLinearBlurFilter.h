#pragma once

#include "engine/gl/VitrelStreakBlurFilter.h"

#include <QPointF>

namespace engine {

// The linear blur: a streak along the angle's direction that grows with the
// distance from the line through the centre at that angle, outside a sharp
// band of the width around that line. The same picture as the compute
// path's linear blur node, whose values it starts with: centre (0.5, 0.5),
// angle 0, width 0, strength 60.
class VitrelLinearBlurFilter : public VitrelStreakBlurFilter
{
public:
    VitrelLinearBlurFilter();

    // Normalised, 0 to 1.
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center);
    // Degrees, 0 to 360.
    float angle() const { return m_angle; }
    void setAngle(float angle);
    // In picture heights, 0 to 2.
    float width() const { return m_width; }
    void setWidth(float width);

private:
    QPointF m_center;
    float m_angle = 0;
    float m_width = 0;
};

} // namespace engine
