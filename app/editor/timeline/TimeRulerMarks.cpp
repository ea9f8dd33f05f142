#include "app/editor/timeline/TimeRulerMarks.h"

#include <array>
#include <cmath>

namespace app {

namespace {

constexpr std::array<double, TimeRulerMarks::kStepCount> kSteps = {
    0.1,  0.2,  0.5,   1,     2,     5,      10,     20, // seconds
    60,   120,  300,   600,   1200,                      // minutes
    3600, 7200, 18000, 36000, 72000, 180000, 360000,     // hours
};
constexpr double kNarrowestStep = 38;
constexpr double kWidestStep = 480;
constexpr double kLabelledSpan = 2000;
constexpr float kNoSecondsBelow = 0.01f;

float distanceToWhole(float value)
{
    return std::fabs(value - std::round(value));
}

} // namespace

double TimeRulerMarks::stepAt(int index)
{
    return kSteps[std::size_t(index)];
}

std::optional<int> TimeRulerMarks::stepIndexForRate(double pixPerSeconds, float zoom, Rounding rounding)
{
    if (!(pixPerSeconds > 0) || !std::isfinite(pixPerSeconds))
        return std::nullopt;
    for (int index = 0; index < kStepCount; ++index) {
        const double exact = kSteps[std::size_t(index)] * pixPerSeconds;
        const double width = rounding == Rounding::TowardZero ? std::trunc(exact) : std::round(exact);
        if (width >= zoom * kNarrowestStep && width <= zoom * kWidestStep)
            return index;
    }
    return std::nullopt;
}

float TimeRulerMarks::labelInterval(float step, float nextStep, double pixPerSeconds)
{
    if (10 * step * pixPerSeconds >= kLabelledSpan || nextStep <= 0)
        return step;
    return nextStep;
}

TimeRulerMarks::Label TimeRulerMarks::labelForTime(float time, float interval, float step)
{
    Label label;
    int hours = 0;
    if (time > 3600) {
        hours = int(time / 3600);
        label.text += QStringLiteral("%1h").arg(hours);
    }
    float rest = time - 3600.0f * float(hours);
    if (time > 60) {
        const int minutes = int(rest / 60);
        if (!(time > 3600 && minutes == 0))
            label.text += QStringLiteral("%1m").arg(minutes);
        rest -= 60.0f * float(minutes);
        if (rest <= kNoSecondsBelow) {
            label.hidden = interval > 0 && distanceToWhole(time / interval) > 0.001f;
            return label;
        }
    }
    if (distanceToWhole(rest) > 0.05f)
        label.text += QString::asprintf("%.1fs", double(rest));
    else
        label.text += QString::asprintf("%.0fs", double(rest));
    if (step >= 1)
        label.hidden = false;
    else if (std::fabs(step - 0.5f) < 1e-6f)
        label.hidden = distanceToWhole(10 * rest) > 0.05f;
    else
        label.hidden = interval > 0 && distanceToWhole(time / interval) > 0.1f;
    return label;
}

} // namespace app
