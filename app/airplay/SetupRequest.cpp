#include "app/airplay/SetupRequest.h"

#include "platform/foundation/PropertyList.h"

#include <QVariantList>

namespace app {

namespace {

std::optional<QString> stringEntry(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? std::optional(value.toString()) : std::nullopt;
}

std::optional<QByteArray> dataEntry(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QByteArray ? std::optional(value.toByteArray()) : std::nullopt;
}

// Integers as the property list holds them, signed or unsigned, as 64 bits.
std::optional<std::uint64_t> integerEntry(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return std::uint64_t(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong();
    default:
        return std::nullopt;
    }
}

} // namespace

SetupRequest SetupRequest::fromBody(const QByteArray& body)
{
    SetupRequest request;
    request.dictionary = platform::PropertyList::fromData(body).toMap();
    const QVariantMap& root = request.dictionary;
    request.model = stringEntry(root, QStringLiteral("model"));
    request.name = stringEntry(root, QStringLiteral("name"));
    request.ekey = dataEntry(root, QStringLiteral("ekey"));
    request.eiv = dataEntry(root, QStringLiteral("eiv"));
    if (const auto port = integerEntry(root, QStringLiteral("timingPort")))
        request.timingPort = quint16(*port);

    const QVariant streams = root.value(QStringLiteral("streams"));
    if (streams.typeId() != QMetaType::QVariantList)
        return request;
    const QVariantList list = streams.toList();
    if (list.isEmpty()) {
        request.streams = Streams::Empty;
        return request;
    }
    request.streams = Streams::Listed;
    const QVariantMap first = list.constFirst().toMap();
    request.firstStream.type = std::int64_t(integerEntry(first, QStringLiteral("type")).value_or(0));
    request.firstStream.streamConnectionID = integerEntry(first, QStringLiteral("streamConnectionID"));
    request.firstStream.controlPort = quint16(integerEntry(first, QStringLiteral("controlPort")).value_or(0));
    request.firstStream.audioFormat = std::int64_t(integerEntry(first, QStringLiteral("audioFormat")).value_or(0));
    return request;
}

} // namespace app
