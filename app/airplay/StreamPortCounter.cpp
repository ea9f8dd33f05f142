#include "app/airplay/StreamPortCounter.h"

#include <cstdint>

namespace app {

quint16 StreamPortCounter::nextPort()
{
    static std::uint64_t counter = kFirstPort;
    while (quint16(counter) < kLowestPort)
        ++counter;
    return quint16(counter++);
}

} // namespace app
