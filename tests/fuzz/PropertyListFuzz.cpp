// Property lists as a sender's request bodies bring them (XML or binary),
// read and, when they read, written back.

#include "platform/foundation/PropertyList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    platform::Error error;
    const QVariant value = platform::PropertyList::fromData(bytes, &error);
    if (value.isValid())
        platform::PropertyList::toData(value, platform::PropertyList::Format::Binary);
    return 0;
}
