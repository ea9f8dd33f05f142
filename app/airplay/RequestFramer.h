#pragma once

#include <QByteArray>

#include <optional>

namespace app {

// Cuts the bytes of a control connection into whole messages: a head ended
// by a blank line, then exactly "Content-Length" bytes of body. A message
// that arrives in pieces waits for its rest; the bytes after it stay for
// the next message.
//
// A sender cannot make the receiver hold more than a message's worth: a
// head longer than kMaxHeadBytes, a body longer than kMaxBodyBytes or a
// negative length refuse the stream for good (the connection is to close).
class RequestFramer
{
public:
    // The head with its blank line.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;

    enum class Status { Incomplete, Complete, Refused };

    struct Result
    {
        Status status = Status::Incomplete;
        // The whole message when Complete.
        QByteArray message;
    };

    void append(const QByteArray& bytes);
    // The next whole message, taken out of the buffer.
    Result takeMessage();
    // Bytes received and not yet taken.
    qsizetype buffered() const { return m_buffer.size(); }

private:
    // Where the buffered head ends (after its blank line), once found.
    std::optional<qsizetype> headEnd();

    QByteArray m_buffer;
    // How far the buffer is known to hold no blank line.
    qsizetype m_scanned = 0;
    bool m_refused = false;
};

} // namespace app
