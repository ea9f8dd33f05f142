#pragma once

#include "engine/gl/VitrelStreakBlurFilter.h"

#include <QPointF>

namespace engine {

// The radial blur: a zoom blur towards the centre outside a sharp disc of
// the radius. The same picture as the compute path's radial blur node, whose
// values it starts with (centre (0.5, 0.5), radius 0, strength 50) and whose
// placing of the centre it shares: the zoom centres on x × 1.01, y.
class VitrelRadialBlurFilter : public VitrelStreakBlurFilter
{
public:
    VitrelRadialBlurFilter();

    // Normalised, 0 to 1.
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center);
    // In picture heights, 0 to 2.
    float radius() const { return m_radius; }
    void setRadius(float radius);

private:
    QPointF m_center;
    float m_radius = 0;
};

} // namespace engine
