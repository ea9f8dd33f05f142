#include "app/airplay/CodecRecord.h"

namespace app {

namespace {

// Where the record's fields lie, counted from its start or from the end
// of its SPS.
constexpr qsizetype kSpsLengthAt = 6;
constexpr qsizetype kSpsAt = 8;
constexpr qsizetype kPpsLengthAfterSps = 1;
constexpr qsizetype kPpsAfterSps = 3;

qsizetype bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return (qsizetype(uint8_t(bytes[at])) << 8) | qsizetype(uint8_t(bytes[at + 1]));
}

} // namespace

std::optional<H264ParameterSets> readCodecRecord(const QByteArray& record)
{
    if (record.size() < kSpsAt)
        return std::nullopt;
    const qsizetype spsLength = bigEndian16(record, kSpsLengthAt);
    const qsizetype spsEnd = kSpsAt + spsLength;
    if (record.size() < spsEnd + kPpsAfterSps)
        return std::nullopt;
    const qsizetype ppsLength = bigEndian16(record, spsEnd + kPpsLengthAfterSps);
    const qsizetype ppsAt = spsEnd + kPpsAfterSps;
    if (record.size() < ppsAt + ppsLength)
        return std::nullopt;
    return H264ParameterSets{record.mid(kSpsAt, spsLength), record.mid(ppsAt, ppsLength)};
}

} // namespace app
