#pragma once

#include <QtGlobal>

namespace app {

// The frame clock of window recordings: which frame index the next grabbed
// picture gets, so that the movie keeps wall-clock time (frames that were not
// grabbed in time are skipped) and a pause is cut out (the clock restarts
// from the last written frame on resume). Not thread-safe: the recorder keeps
// it inside its guarded window-capture state.
class WindowFrameClock
{
public:
    void setFps(double fps) { m_fps = fps; }
    double fps() const { return m_fps; }

    // Before the first frame: index -1.
    void reset();
    // (Re)starts the clock at `now` (seconds) from the last written frame.
    void restart(double now);

    // Frames the clock allows since its last start.
    double elapsedFrames(double now) const;
    // More frames were written since the start than the clock allows.
    bool isAheadOfClock(double now) const;
    // Skips frames that were missed, then takes the next index.
    qint64 nextFrame(double now);

    qint64 frameIndex() const { return m_frameIndex; }
    qint64 startFrameIndex() const { return m_startFrameIndex; }
    // The frame's time in seconds: index ÷ fps.
    double presentationTime() const;

    // How often the window is looked at: twice per frame, at most 60 times
    // a second.
    static double timerInterval(double fps);

private:
    double m_fps = 30;
    qint64 m_frameIndex = -1;
    qint64 m_startFrameIndex = -1;
    double m_startTime = 0;
};

} // namespace app
