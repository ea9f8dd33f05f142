#include "support/ConnectionStorm.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <vector>

namespace vdtest {

namespace {

using Clock = std::chrono::steady_clock;

// A connect that takes longer counts as failed.
constexpr auto kConnectLimit = std::chrono::seconds(3);
// The hosts of the storm: 127.0.0.2 to 127.0.0.254.
constexpr int kFirstHost = 2;
constexpr int kHosts = 253;

// What a connection sends once connected, by its turn.
std::string_view bytesOfTurn(int turn)
{
    static const std::string noProtocol(64, '\xab');
    switch (turn % 4) {
    case 0:
        return {};
    case 1:
        return "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n";
    case 2:
        return "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n";
    default:
        return noProtocol;
    }
}

struct Connection
{
    int fd = -1;
    int turn = 0;
    bool connected = false;
    Clock::time_point since;
};

// A non-blocking connect from 127.0.0.<host> to 127.0.0.1:port; -1 when no
// socket could be made.
int connectFrom(int host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl((127u << 24) | unsigned(host));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ConnectionStorm::ConnectionStorm(const Plan& plan) : m_plan(plan) {}

ConnectionStorm::~ConnectionStorm()
{
    stop();
}

void ConnectionStorm::start()
{
    m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

void ConnectionStorm::stop()
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_thread.join();
}

void ConnectionStorm::run(const std::stop_token& stop)
{
    std::vector<Connection> open;
    int made = 0;
    Clock::time_point nextBurst = Clock::now();
    const auto closeAt = [&](size_t i) {
        ::close(open[i].fd);
        open.erase(open.begin() + long(i));
    };
    while (!stop.stop_requested() && (made < m_plan.connections || !open.empty())) {
        const Clock::time_point now = Clock::now();
        if (now >= nextBurst && made < m_plan.connections) {
            for (int i = 0;
                 i < m_plan.perBurst && made < m_plan.connections && int(open.size()) < m_plan.maxOpen;
                 ++i, ++made) {
                const int fd = connectFrom(kFirstHost + made % kHosts, m_plan.port);
                if (fd < 0)
                    ++m_failed;
                else
                    open.push_back({fd, made, false, now});
            }
            nextBurst += std::chrono::milliseconds(m_plan.burstIntervalMs);
        }

        std::vector<pollfd> watched;
        watched.reserve(open.size());
        for (const Connection& connection : open)
            watched.push_back({connection.fd, short(connection.connected ? POLLIN : POLLOUT), 0});
        ::poll(watched.data(), watched.size(), 10);

        const Clock::time_point after = Clock::now();
        for (size_t i = open.size(); i-- > 0;) {
            Connection& connection = open[i];
            const short events = watched[i].revents;
            if (!connection.connected) {
                int error = 0;
                socklen_t length = sizeof error;
                if (events & (POLLOUT | POLLERR | POLLHUP))
                    ::getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if ((events & (POLLERR | POLLHUP)) || error != 0 ||
                    after - connection.since > kConnectLimit) {
                    ++m_failed;
                    closeAt(i);
                    continue;
                }
                if (!(events & POLLOUT))
                    continue;
                connection.connected = true;
                connection.since = after;
                ++m_opened;
                const std::string_view bytes = bytesOfTurn(connection.turn);
                if (!bytes.empty())
                    ::send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                continue;
            }
            if (events & (POLLIN | POLLERR | POLLHUP)) {
                char sink[4096];
                const ssize_t read = ::recv(connection.fd, sink, sizeof sink, 0);
                if (read <= 0 && !(read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
                    ++m_closedByReceiver;
                    closeAt(i);
                    continue;
                }
            }
            if (after - connection.since >= std::chrono::milliseconds(m_plan.holdMs))
                closeAt(i);
        }
    }
    for (const Connection& connection : open)
        ::close(connection.fd);
    m_finished = true;
}

} // namespace vdtest
