#include "app/airplay/RequestFramer.h"

#include "app/airplay/ReceivedMessage.h"

namespace app {

namespace {

constexpr QByteArrayView kHeadEnd("\r\n\r\n");

} // namespace

void RequestFramer::append(const QByteArray& bytes)
{
    if (!m_refused)
        m_buffer.append(bytes);
}

std::optional<qsizetype> RequestFramer::headEnd()
{
    const qsizetype from = std::max<qsizetype>(0, m_scanned - (kHeadEnd.size() - 1));
    const qsizetype blank = m_buffer.indexOf(kHeadEnd, from);
    if (blank < 0) {
        m_scanned = m_buffer.size();
        return std::nullopt;
    }
    return blank + kHeadEnd.size();
}

RequestFramer::Result RequestFramer::takeMessage()
{
    if (m_refused)
        return {Status::Refused, {}};
    const std::optional<qsizetype> end = headEnd();
    if (!end) {
        if (m_buffer.size() <= kMaxHeadBytes)
            return {Status::Incomplete, {}};
        m_refused = true;
        m_buffer.clear();
        return {Status::Refused, {}};
    }
    const QByteArray head = m_buffer.left(*end);
    const qint64 bodyLength =
        ReceivedMessage::integerValue(ReceivedMessage::info(head).value(QStringLiteral("Content-Length")));
    if (*end > kMaxHeadBytes || bodyLength < 0 || bodyLength > kMaxBodyBytes) {
        m_refused = true;
        m_buffer.clear();
        return {Status::Refused, {}};
    }
    if (m_buffer.size() - *end < bodyLength)
        return {Status::Incomplete, {}};
    Result result{Status::Complete, m_buffer.left(*end + bodyLength)};
    m_buffer.remove(0, *end + bodyLength);
    m_scanned = 0;
    return result;
}

} // namespace app
