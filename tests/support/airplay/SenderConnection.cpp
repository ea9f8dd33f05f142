#include "support/airplay/SenderConnection.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace airplaysender {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(0, left));
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

std::string Reply::header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

SenderConnection::~SenderConnection()
{
    close();
}

void SenderConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::string SenderConnection::connectTo(const std::string& host, std::uint16_t port)
{
    m_host = host;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return "not an IPv4 address: " + host;
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return std::string("cannot connect: ") + std::strerror(errno);
    return {};
}

std::uint16_t SenderConnection::localPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool SenderConnection::sendRaw(const Bytes& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

std::optional<Reply> SenderConnection::request(const std::string& requestLine, const Bytes& body,
                                               const std::map<std::string, std::string>& headers, int timeoutMs)
{
    std::string head = requestLine + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "CSeq: " + std::to_string(m_nextSequence++) + "\r\n";
    if (!body.empty())
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "\r\n";
    Bytes message(head.begin(), head.end());
    message.insert(message.end(), body.begin(), body.end());
    if (!sendRaw(message))
        return std::nullopt;
    return readReply(timeoutMs);
}

bool SenderConnection::fill(int timeoutMs)
{
    pollfd waiting{m_fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, timeoutMs);
    if (ready <= 0)
        return false;
    std::uint8_t chunk[65536];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    m_buffer.insert(m_buffer.end(), chunk, chunk + n);
    return true;
}

std::optional<Reply> SenderConnection::readReply(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    static const std::string kBlank = "\r\n\r\n";
    auto headEnd = m_buffer.end();
    while ((headEnd = std::search(m_buffer.begin(), m_buffer.end(), kBlank.begin(), kBlank.end())) ==
           m_buffer.end()) {
        if (!fill(remainingMs(deadline)))
            return std::nullopt;
    }
    const std::string head(m_buffer.begin(), headEnd);
    const std::size_t bodyStart = std::size_t(headEnd - m_buffer.begin()) + kBlank.size();

    Reply reply;
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart <= head.size()) {
        std::size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = head.size();
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        if (first) {
            reply.statusLine = line;
            first = false;
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            reply.headers[line.substr(0, colon)] = trimmed(line.substr(colon + 1));
        }
        lineStart = lineEnd + 2;
    }
    const std::size_t bodyLength = std::size_t(std::atoll(reply.header("Content-Length").c_str()));
    while (m_buffer.size() - bodyStart < bodyLength) {
        if (!fill(remainingMs(deadline)))
            return std::nullopt;
    }
    reply.body.assign(m_buffer.begin() + long(bodyStart), m_buffer.begin() + long(bodyStart + bodyLength));
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(bodyStart + bodyLength));
    return reply;
}

bool SenderConnection::waitForClose(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        pollfd waiting{m_fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, remainingMs(deadline));
        if (ready <= 0)
            return false;
        std::uint8_t chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
}

} // namespace airplaysender
