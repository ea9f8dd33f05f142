#pragma once

#include "engine/model/QVSource.h"

#include <cstdint>

namespace app {

// How a row's `layerIndex` and a clip's `annotaionLayerIndex` name a row:
// the row number within its kind in the low 12 bits, the kind's flag on
// top (video row 2 is 4098, audio row 0 is 16384). A row number of 4095
// stands for every row of the kinds named. Stateless.
class TrackLayerIndex
{
public:
    enum Kind : std::int64_t { Video = 0x1000, Objects = 0x2000, Audio = 0x4000 };
    static constexpr std::int64_t kAllKinds = Video | Objects | Audio;
    static constexpr std::int64_t kRowMask = 0xfff;
    static constexpr std::int64_t kAllRows = 0xfff;

    // The row number: the signed remainder modulo 4096, so a negative index
    // names no row (the answer is then negative).
    static std::int64_t row(std::int64_t layerIndex) { return layerIndex % 4096; }
    // The kind an index names by its flags: audio, else objects, else video.
    static Kind kind(std::int64_t layerIndex);
    static std::int64_t index(std::int64_t row, Kind kind) { return row + kind; }

    // The kind of row a clip belongs on by its own fields: video and photo
    // clips on video rows, sounds on audio rows, everything else on object rows.
    static Kind kindOfSource(const engine::QVSource& source);
    // The same by the clip view kind code (SourceView::sourceTypeWithSource).
    static Kind kindOfCode(std::int32_t code);
};

} // namespace app
