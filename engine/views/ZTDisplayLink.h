#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QScreen;

namespace engine {

// Calls a callback in step with the refresh of a display, at most `fps`
// times a second. A precise timer on the owner's thread paces the refreshes
// at the screen's refresh rate; every refresh reads the clock, and the
// callback runs when more than 1 / fps seconds have passed since its last
// call. The callback runs on the owner's thread; it gets the link and the
// clock's time of the refresh.
//
// Owned by its user; used on the thread that made it (not thread-safe).
//
// Without a display (or one that reports no refresh rate) the link logs the
// failure once, never runs, and start, pause and stop do nothing.
class ZTDisplayLink : public QObject
{
    Q_OBJECT

public:
    using Hander = std::function<void(ZTDisplayLink* link, double time)>;
    // Seconds on a steady scale.
    using Clock = std::function<double()>;

    // A new, stopped link for the main display.
    static std::unique_ptr<ZTDisplayLink> displayLink();

    // Stopped, for the main display on the steady clock.
    ZTDisplayLink();
    // Stopped, for `screen` (none: the failure above), reading `clock`.
    ZTDisplayLink(QScreen* screen, Clock clock);

    void start();
    void startWithHander(Hander hander);
    // Both stop the refreshes; start resumes them, keeping lastTimeInterval.
    void pause();
    void stop();

    float fps() const { return m_fps; }
    void setFps(float fps) { m_fps = fps; }
    const Hander& hander() const { return m_hander; }
    void setHander(Hander hander) { m_hander = std::move(hander); }
    // The time of the last call of the callback; 0 at first.
    double lastTimeInterval() const { return m_lastTimeInterval; }
    void setLastTimeInterval(double time) { m_lastTimeInterval = time; }

private:
    void setRefreshRate(double hertz);
    void displayLinkOutput();

    Clock m_clock;
    // The pacing timer; none when no display could be had.
    std::unique_ptr<QTimer> m_displayLink;
    float m_fps = 30;
    Hander m_hander;
    double m_lastTimeInterval = 0;
};

} // namespace engine
