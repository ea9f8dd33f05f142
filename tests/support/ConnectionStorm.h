#pragma once

#include <QtGlobal>

#include <atomic>
#include <limits>
#include <thread>

namespace vdtest {

// TCP connections from many hosts at once, as a hostile network makes them,
// to a receiver on 127.0.0.1 in the caller's network namespace (a network
// test's own): in bursts, each from the next address of 127.0.0.2 to
// 127.0.0.254 in turn. A connection sends what its turn gives it (nothing,
// a request head that never ends, a whole OPTIONS request, or bytes of no
// protocol), stays open for a while unless the receiver closes it first,
// and closes. The storm keeps at most `maxOpen` of its connections open.
//
// Runs on a thread of its own from start() until it has made `connections`
// connections and closed them all, or until stop(). The counters may be
// read from any thread.
class ConnectionStorm
{
public:
    struct Plan
    {
        quint16 port = 0;
        // In all; the storm ends when the last has closed.
        int connections = 1000;
        // Opened together, one burst every `burstIntervalMs`.
        int perBurst = 10;
        int burstIntervalMs = 100;
        // How long one stays open unless the receiver closes it.
        int holdMs = 500;
        int maxOpen = 256;

        // `perSecond` connections a second to `port`, in a burst every 100
        // ms, until stopped, each held half a second.
        static Plan steady(quint16 port, int perSecond)
        {
            Plan plan;
            plan.port = port;
            plan.connections = std::numeric_limits<int>::max();
            plan.perBurst = perSecond / 10;
            return plan;
        }
    };

    explicit ConnectionStorm(const Plan& plan);
    // Stops the storm and closes its connections.
    ~ConnectionStorm();
    ConnectionStorm(const ConnectionStorm&) = delete;
    ConnectionStorm& operator=(const ConnectionStorm&) = delete;

    void start();
    // Ends the storm early: no more connections; those open close.
    void stop();
    bool finished() const { return m_finished; }

    // Connections whose connect succeeded, so far.
    int opened() const { return m_opened; }
    // Connections the receiver closed before the storm did.
    int closedByReceiver() const { return m_closedByReceiver; }
    // Connections that could not be made (refused, timed out, no address).
    int failed() const { return m_failed; }

private:
    void run(const std::stop_token& stop);

    Plan m_plan;
    std::jthread m_thread;
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_opened{0};
    std::atomic<int> m_closedByReceiver{0};
    std::atomic<int> m_failed{0};
};

} // namespace vdtest
