#include "support/WindowPingWatch.h"

#include "support/XcbClient.h"

#include <QFile>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>

namespace vdtest {

namespace {

// Requests carry their number here instead of a server time, above any
// time a fresh X server gives, so the window manager's own are told apart.
constexpr quint32 kFirstSerial = 0xf0000000u;

// The nanoseconds the thread `threadId` of `processId` has run on a
// processor (the scheduler's account, /proc/.../schedstat); 0 without one.
qint64 runningNs(qint64 processId, qint64 threadId)
{
    QFile account(QStringLiteral("/proc/%1/task/%2/schedstat").arg(processId).arg(threadId));
    return account.open(QIODevice::ReadOnly) ? account.readLine().split(' ').value(0).toLongLong() : 0;
}

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

WindowPingWatch::WindowPingWatch(quint32 window, qint64 processId, int intervalMs)
    : m_window(window), m_processId(processId), m_intervalMs(intervalMs)
{
    m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
    // usable() answers from the start.
    while (!m_ready)
        std::this_thread::yield();
}

WindowPingWatch::~WindowPingWatch() = default;

int WindowPingWatch::longestWaitMs() const
{
    const qint64 since = m_waitingSinceMs;
    const int waiting = since ? int(nowMs() - since) : 0;
    return std::max(int(m_longestMs), waiting);
}

void WindowPingWatch::run(const std::stop_token& stop)
{
    const XcbClient client;
    const xcb_atom_t protocols = client.usable() ? client.atom("WM_PROTOCOLS") : xcb_atom_t(XCB_ATOM_NONE);
    const xcb_atom_t ping = client.usable() ? client.atom("_NET_WM_PING") : xcb_atom_t(XCB_ATOM_NONE);
    m_usable = protocols != XCB_ATOM_NONE && ping != XCB_ATOM_NONE;
    if (m_usable) {
        // The answers go to the root window, for whoever listens there to
        // its structure's changes.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(client.connection(), client.root(), XCB_CW_EVENT_MASK, &mask);
        client.sync();
    }
    m_ready = true;
    if (!m_usable)
        return;

    struct Request
    {
        quint32 number;
        qint64 sentMs;
        // How long the main thread had run by then.
        qint64 runningNs;
    };
    // The requests not yet answered, oldest first.
    std::deque<Request> waiting;
    const auto mainThreadRunningNs = [this] {
        return runningNs(m_processId, m_processId);
    };
    quint32 serial = kFirstSerial;
    qint64 nextRequest = nowMs();
    while (!stop.stop_requested() && !xcb_connection_has_error(client.connection())) {
        const qint64 now = nowMs();
        if (now >= nextRequest) {
            client.sendClientMessage(m_window, XCB_EVENT_MASK_NO_EVENT, m_window, protocols,
                                     {ping, serial, m_window, 0, 0});
            waiting.push_back({serial++, now, mainThreadRunningNs()});
            nextRequest = now + m_intervalMs;
        }
        m_waitingSinceMs = waiting.empty() ? 0 : waiting.front().sentMs;

        pollfd readable{xcb_get_file_descriptor(client.connection()), POLLIN, 0};
        ::poll(&readable, 1, int(std::max<qint64>(1, nextRequest - nowMs())));
        while (xcb_generic_event_t* event = xcb_poll_for_event(client.connection())) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (answer->type != protocols || answer->data.data32[0] != ping ||
                answer->data.data32[2] != m_window)
                continue;
            const quint32 number = answer->data.data32[1];
            if (number - kFirstSerial >= serial - kFirstSerial)
                continue; // the window manager's
            const qint64 arrived = nowMs();
            const qint64 running = mainThreadRunningNs();
            // Answers come in order: earlier requests count as answered now.
            while (!waiting.empty() && waiting.front().number - kFirstSerial <= number - kFirstSerial) {
                m_longestMs = std::max(int(m_longestMs), int(arrived - waiting.front().sentMs));
                m_longestBusyMs =
                    std::max(int(m_longestBusyMs), int((running - waiting.front().runningNs) / 1000000));
                waiting.pop_front();
                ++m_answers;
            }
        }
    }
}

} // namespace vdtest
