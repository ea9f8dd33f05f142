#pragma once

#include <QString>

#include <optional>

namespace app {

// The ruler's arithmetic, apart from its views: which tick step a rate
// gets, how often ticks carry a label, and the text of a label with
// whether it shows. Times are seconds, held in single precision as the
// ruler places them.
//
// Stateless; any thread.
class TimeRulerMarks
{
public:
    // Entries of the step table, ascending: 0.1 s up to 100 h.
    static constexpr int kStepCount = 20;
    static double stepAt(int index);

    // How a step's width in points is made whole before it is tested.
    enum class Rounding { TowardZero, Nearest };
    // The first step whose whole width at `pixPerSeconds` lies within
    // zoom × 38 to zoom × 480 points; none when no step does (also for a
    // rate that is no positive number).
    static std::optional<int> stepIndexForRate(double pixPerSeconds, float zoom, Rounding rounding);

    // The labelled interval: the step itself when ten steps span 2000
    // points or more, else `nextStep` (the table's next entry; 0 when the
    // step is the last, which then labels every tick).
    static float labelInterval(float step, float nextStep, double pixPerSeconds);

    struct Label
    {
        QString text;
        bool hidden = false;
    };
    // "1h0.5s", "1m30s", "60s" ...: hours, minutes and seconds of `time`,
    // and whether a ruler of tick `step` and label `interval` hides it.
    static Label labelForTime(float time, float interval, float step);
};

} // namespace app
