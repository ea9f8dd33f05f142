#include "engine/gl/VitrelLinearBlurFilter.h"

namespace engine {

namespace {

// A pixel e picture heights from the line streaks over
// strength / 100 * 0.08 * (e - width / 2) picture heights.
const char* const kLinearStreakEnds = R"(
uniform vec2 center;
uniform float angle;
uniform float bandWidth;

void streakEnds(vec2 uv, vec2 aspect, float amount, out vec2 first, out vec2 last)
{
    float b = radians(angle);
    vec2 direction = vec2(cos(b), sin(b));
    vec2 normal = vec2(-direction.y, direction.x);
    float e = abs(dot((uv - center) * aspect, normal));
    vec2 streak = direction / aspect * amount * 0.08 * max(0.0, e - bandWidth * 0.5);
    first = uv - 0.5 * streak;
    last = uv + 0.5 * streak;
}
)";

} // namespace

VitrelLinearBlurFilter::VitrelLinearBlurFilter()
    : VitrelStreakBlurFilter(kLinearStreakEnds, 60)
{
    setCenter(QPointF(0.5, 0.5));
    setAngle(0);
    setWidth(0);
}

void VitrelLinearBlurFilter::setCenter(const QPointF& center)
{
    m_center = center;
    setPoint(center, QStringLiteral("center"));
}

void VitrelLinearBlurFilter::setAngle(float angle)
{
    m_angle = angle;
    setFloat(angle, QStringLiteral("angle"));
}

void VitrelLinearBlurFilter::setWidth(float width)
{
    m_width = width;
    setFloat(width, QStringLiteral("bandWidth"));
}

} // namespace engine
