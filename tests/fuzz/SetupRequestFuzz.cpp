// A SETUP request's property-list body.

#include "app/airplay/SetupRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const app::SetupRequest request = app::SetupRequest::fromBody(body);
    // What the request names comes from its dictionary.
    if (request.dictionary.isEmpty() &&
        (request.streams != app::SetupRequest::Streams::Absent || request.ekey || request.name || request.timingPort))
        std::abort();
    return 0;
}
