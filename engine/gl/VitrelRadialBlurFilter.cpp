#include "engine/gl/VitrelRadialBlurFilter.h"

namespace engine {

namespace {

// A pixel e picture heights from the centre streaks towards it over the
// fraction strength / 100 * 0.3 * (1 - radius / e) of that distance.
const char* const kRadialStreakEnds = R"(
uniform vec2 center;
uniform float radius;

void streakEnds(vec2 uv, vec2 aspect, float amount, out vec2 first, out vec2 last)
{
    vec2 d = uv - center;
    float e = length(d * aspect);
    float streak = amount * 0.3 * max(0.0, 1.0 - radius / max(e, 1e-6));
    first = uv;
    last = center + d * (1.0 - streak);
}
)";

} // namespace

VitrelRadialBlurFilter::VitrelRadialBlurFilter()
    : VitrelStreakBlurFilter(kRadialStreakEnds, 50)
{
    setCenter(QPointF(0.5, 0.5));
    setRadius(0);
}

void VitrelRadialBlurFilter::setCenter(const QPointF& center)
{
    m_center = center;
    setPoint(QPointF(float(center.x() * 1.01), center.y()), QStringLiteral("center"));
}

void VitrelRadialBlurFilter::setRadius(float radius)
{
    m_radius = radius;
    setFloat(radius, QStringLiteral("radius"));
}

} // namespace engine
