// A mirroring stream's codec record, and the decoder set up from what it
// gives.

#include "app/airplay/CodecRecord.h"
#include "platform/media/H264VideoDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray record(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<app::H264ParameterSets> sets = app::readCodecRecord(record);
    if (!sets)
        return 0;
    if (sets->sps.size() + sets->pps.size() > record.size())
        std::abort();
    platform::media::H264VideoDecoder decoder;
    decoder.setupWithSPS(sets->sps, sets->pps);
    return 0;
}
