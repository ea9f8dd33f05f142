// An older sender's "Transport" header.

#include "app/airplay/TransportHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString header = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const app::TransportHeader transport = app::TransportHeader::parse(header);
    // A port comes from a parameter that names it.
    if ((transport.timingPort && !header.contains(QLatin1String("timing_port"))) ||
        (transport.controlPort && !header.contains(QLatin1String("control_port"))))
        std::abort();
    return 0;
}
