#include "app/airplay/SessionReplies.h"

#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

namespace app::SessionReplies {

namespace {

const QString kErrorCode = QStringLiteral("errorCode");

QByteArray binaryReply(const QVariantMap& root)
{
    return platform::PropertyList::toData(root, platform::PropertyList::Format::Binary);
}

} // namespace

QByteArray accessLog(const QString& uri, const QString& serverAddress)
{
    // What the senders expect of a player that played a while without trouble.
    const QVariantMap entry{
        {QStringLiteral("bytes"), 1818336},
        {QStringLiteral("c-duration-downloaded"), 70},
        {QStringLiteral("c-duration-watched"), 18.15410202741623},
        {QStringLiteral("c-frames-dropped"), 0},
        {QStringLiteral("c-observed-bitrate"), 14598047.30236747},
        {QStringLiteral("c-overdue"), 0},
        {QStringLiteral("c-stalls"), 0},
        {QStringLiteral("c-start-time"), 0.0},
        {QStringLiteral("c-startup-time"), 0.27732497453689575},
        {QStringLiteral("cs-guid"), QStringLiteral("B475F105-78FD-4200-96BC-148BAB6DAC11")},
        {QStringLiteral("date"), QDateTime::currentDateTimeUtc()},
        {QStringLiteral("s-ip"), serverAddress},
        {QStringLiteral("s-ip-changes"), 0},
        {QStringLiteral("sc-count"), 7},
        {QStringLiteral("uri"), uri},
    };
    return binaryReply({{kErrorCode, 0}, {QStringLiteral("value"), QVariantList{entry}}});
}

QByteArray noError()
{
    return binaryReply({{kErrorCode, 0}});
}

} // namespace app::SessionReplies
