// The query parameters of a request line.

#include "app/airplay/QueryParameters.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parameters = app::dictionaryWithUrlString(text);
    // A name and its value both come from the text.
    if (parameters && parameters->size() > text.size())
        std::abort();
    return 0;
}
