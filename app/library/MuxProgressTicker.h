#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace app {

// The progress bar of a job that reports none (muxing a recording's sound
// track into its movie): the bar moves on by the clock, a step a second,
// ever more slowly, and never reaches the end while the job runs. A file
// of d seconds takes steps of 1 / max(5, d / 10) of what is left to 99 %.
//
// Main thread only; ticks while the object lives and until stop().
class MuxProgressTicker : public QObject
{
public:
    using Show = std::function<void(float progress)>;

    static constexpr int kTickMilliseconds = 1000;

    // The bar after one more tick from `current`, for a file of `duration`
    // seconds.
    static float nextProgress(float current, double duration);

    MuxProgressTicker(double duration, Show show);
    // The first tick at once, then one a second.
    void start();
    void stop();
    float progress() const { return m_progress; }

private:
    void tick();

    double m_duration;
    Show m_show;
    float m_progress = 0;
    QTimer m_timer;
};

} // namespace app
