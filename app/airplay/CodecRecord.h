#pragma once

#include <QByteArray>

#include <optional>

namespace app {

// The parameter sets a mirroring stream's codec record carries.
struct H264ParameterSets
{
    QByteArray sps;
    QByteArray pps;
};

// The first SPS and the first PPS of a codec record (avcC layout: the SPS
// length in bytes 6-7, big-endian, the SPS from byte 8, one byte, the PPS
// length, the PPS). None when the record is shorter than its lengths claim.
std::optional<H264ParameterSets> readCodecRecord(const QByteArray& record);

} // namespace app
