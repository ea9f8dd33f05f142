#include "app/airplay/AirData.h"

#include <QDateTime>
#include <QLocale>

namespace app {

QByteArray AirData::responseHeadForRequest(const std::optional<QString>& line, const QVariantMap& params)
{
    QString head = line.value_or(QString()) + QStringLiteral("\r\n");
    for (auto header = params.begin(); header != params.end(); ++header)
        head += QStringLiteral("%1: %2\r\n").arg(header.key(), header.value().toString());
    head += QStringLiteral("\r\n");
    return head.toUtf8();
}

AirData AirData::okReply(qint64 cseq, QVariantMap headers, const QByteArray& body)
{
    headers.insert(QStringLiteral("Date"), dateString());
    headers.insert(QStringLiteral("Server"), kServerName);
    headers.insert(QStringLiteral("CSeq"), cseq);
    AirData reply;
    reply.setData(responseHeadForRequest(kOKStatusLine, headers) + body);
    return reply;
}

QString AirData::dateString()
{
    // The peers read English names, so the user's language must not show here.
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"));
}

} // namespace app
