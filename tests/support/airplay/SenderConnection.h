#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace airplaysender {

using Bytes = std::vector<std::uint8_t>;

// One reply of the receiver: status line, headers (names as sent) and body.
struct Reply
{
    std::string statusLine;
    std::map<std::string, std::string> headers;
    Bytes body;

    // The header's value, empty when missing.
    std::string header(const std::string& name) const;
};

// A control connection to a receiver over TCP, with blocking sends and
// reads that wait at most a given time. Requests carry a growing "CSeq".
class SenderConnection
{
public:
    SenderConnection() = default;
    ~SenderConnection();
    SenderConnection(const SenderConnection&) = delete;
    SenderConnection& operator=(const SenderConnection&) = delete;

    // Empty on success, else why it failed.
    std::string connectTo(const std::string& host, std::uint16_t port);
    // Closes the connection, as a sender that goes away does.
    void close();
    // This end's port.
    std::uint16_t localPort() const;
    // The receiver's address, as connectTo() was given it.
    const std::string& host() const { return m_host; }

    // Sends "<requestLine>\r\n", the headers, "CSeq", "Content-Length" when
    // there is a body, a blank line and the body; then reads the reply
    // (a receiver under load may take seconds over its first).
    std::optional<Reply> request(const std::string& requestLine, const Bytes& body = {},
                                 const std::map<std::string, std::string>& headers = {}, int timeoutMs = 15000);
    bool sendRaw(const Bytes& bytes);
    // One whole reply (head, blank line, "Content-Length" bytes); none when
    // the connection closed or the time ran out first.
    std::optional<Reply> readReply(int timeoutMs);
    // Waits until the receiver closes the connection: true when it did
    // within the time. Bytes that arrive meanwhile are dropped.
    bool waitForClose(int timeoutMs);

private:
    // Reads more bytes into the buffer; false on close, error or time-out.
    bool fill(int timeoutMs);

    int m_fd = -1;
    std::string m_host;
    int m_nextSequence = 1;
    Bytes m_buffer;
};

} // namespace airplaysender
