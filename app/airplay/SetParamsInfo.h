#pragma once

#include <cstdint>

namespace app {

// What a SET_PARAMETER request tells the session's owner, by value. Which
// fields hold depends on the kind; `bytes` points into the request and is
// valid only during the call that hands the record over.
struct SetParamsInfo
{
    enum Kind : std::int32_t {
        Volume = 0,   // `volume`, linear, 0.0 to 1.0
        Progress = 1, // `start`, `current`, `end`
        Artwork = 2,  // `length` and `bytes`: an image
        Metadata = 3, // `length` and `bytes`: DMAP-tagged data
    };

    Kind kind = Volume;
    float volume = 0.0f;
    std::int32_t start = 0;
    std::int32_t current = 0;
    std::int32_t end = 0;
    std::int32_t length = 0;
    const char* bytes = nullptr;
};

} // namespace app
