#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

namespace vdtest {

// How long another program keeps its windows waiting, as a window manager
// finds out whether a program still responds (_NET_WM_PING): one of its
// windows is asked every `intervalMs`, from a thread and an X connection of
// this watch's own, and a Qt program answers each request when its main
// thread gets to the window's events. So the longest wait for an answer is
// the longest its main thread stalled, to within the interval.
//
// On a machine that other work keeps busy a wait also holds the time the
// program's threads, or the X server, waited for a processor. The time the
// program's main thread spent working meanwhile is told apart: how long
// its own work kept the window waiting.
//
// Watches from construction to destruction; the figures may be read from
// any thread. Without an X display it measures nothing (usable() is false).
class WindowPingWatch
{
public:
    // `window`: the X id of one of the top-level windows of the program
    // `processId`, whose main thread's id is the process's.
    WindowPingWatch(quint32 window, qint64 processId, int intervalMs = 50);
    ~WindowPingWatch();
    WindowPingWatch(const WindowPingWatch&) = delete;
    WindowPingWatch& operator=(const WindowPingWatch&) = delete;

    bool usable() const { return m_usable; }
    // The longest wait since the start or the last restart(), in
    // milliseconds; a request still unanswered counts with its wait so far.
    int longestWaitMs() const;
    // Of the answered requests since the start or the last restart(), the
    // most time the main thread spent working while one waited, in
    // milliseconds.
    int longestBusyMs() const { return m_longestBusyMs; }
    // Answers received since the start.
    int answers() const { return m_answers; }
    // Forgets the longest waits so far.
    void restart()
    {
        m_longestMs = 0;
        m_longestBusyMs = 0;
    }

private:
    void run(const std::stop_token& stop);

    quint32 m_window;
    qint64 m_processId;
    int m_intervalMs;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_usable{false};
    std::atomic<int> m_longestMs{0};
    std::atomic<int> m_longestBusyMs{0};
    // When the oldest request still unanswered went, in ms of the steady
    // clock; 0 when none waits.
    std::atomic<qint64> m_waitingSinceMs{0};
    std::atomic<int> m_answers{0};
    std::jthread m_thread;
};

} // namespace vdtest
