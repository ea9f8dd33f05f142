#include "app/airplay/SessionParameters.h"

#include "app/airplay/ReceivedMessage.h"

#include <algorithm>
#include <limits>

namespace app::SessionParameters {

namespace {

const QString kParameterLineEnd = QStringLiteral("\r\n");

std::int32_t leadingInt32(QStringView text)
{
    return std::int32_t(std::clamp<qint64>(ReceivedMessage::integerValue(text),
                                           std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));
}

} // namespace

QByteArray getParameterReply(const QByteArray& body)
{
    if (QString::fromLatin1(body).remove(kParameterLineEnd) != QLatin1String("volume"))
        return {};
    return QStringLiteral("Volume: %1\r\n").arg(1.0, 0, 'f', 1).toLatin1();
}

std::vector<SetParamsInfo> textParameters(const QByteArray& body)
{
    std::vector<SetParamsInfo> parameters;
    for (const QString& line : QString::fromLatin1(body).split(kParameterLineEnd, Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        if (parts.at(0) == QLatin1String("volume")) {
            SetParamsInfo info;
            info.kind = SetParamsInfo::Volume;
            info.volume = linearVolume(float(ReceivedMessage::doubleValue(parts.at(1))));
            parameters.push_back(info);
        } else if (parts.at(0) == QLatin1String("progress")) {
            const QStringList positions = parts.at(1).split(QLatin1Char('/'));
            if (positions.size() != 3)
                continue;
            SetParamsInfo info;
            info.kind = SetParamsInfo::Progress;
            info.start = leadingInt32(positions.at(0));
            info.current = leadingInt32(positions.at(1));
            info.end = leadingInt32(positions.at(2));
            parameters.push_back(info);
        }
    }
    return parameters;
}

qint64 flushSequenceNumber(const QString& rtpInfo)
{
    const QLatin1StringView kSeq("seq=");
    const qsizetype at = rtpInfo.indexOf(kSeq);
    return at < 0 ? -1 : ReceivedMessage::integerValue(QStringView(rtpInfo).mid(at + kSeq.size()));
}

float linearVolume(float decibels)
{
    const float clamped = std::clamp(decibels, kSilentDecibels, 0.0f);
    return (clamped - kSilentDecibels) / -kSilentDecibels;
}

} // namespace app::SessionParameters
