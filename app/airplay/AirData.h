#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace app {

// One outgoing control message (a reply's head and body), and the pieces
// every reply is built from.
class AirData
{
public:
    // The status of every reply.
    static inline const QString kOKStatusLine = QStringLiteral("RTSP/1.0 200 OK");
    // The "Server" header's value.
    static inline const QString kServerName = QStringLiteral("AirTunes/150.33");

    // The line (none: empty) and CR LF, then "name: value" CR LF for every
    // header (numbers in decimal), then the blank line, as UTF-8. The body,
    // if any, goes after it.
    static QByteArray responseHeadForRequest(const std::optional<QString>& line, const QVariantMap& params);
    // A "RTSP/1.0 200 OK" reply to the request numbered `cseq`: the headers
    // with "Date", "Server" and "CSeq" added, then the body.
    static AirData okReply(qint64 cseq, QVariantMap headers, const QByteArray& body = {});
    // Now, as the "Date" header gives it: "Sat, 05 Dec 2026 14:03:09 CET",
    // in English whatever the user's language, in the local time zone.
    static QString dateString();

    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }

private:
    QByteArray m_data;
};

} // namespace app
