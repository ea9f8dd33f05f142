#pragma once

#include "engine/export/ExportSourceStates.h"
#include "engine/model/QVSource.h"

namespace engine {

struct ExportSettings;

// The decoders an export reads its clips through, chosen per clip: a
// reversing player for rewound clips, the asset decoder for the rest, and a
// player item where either refuses the file.
class ExportClipReader
{
public:
    using Reader = ExportSourceState::Reader;

    // A reader of the clip positioned at the export range's start; none when
    // the file cannot be read.
    static Reader open(const QVSourcePtr& source, const ExportSettings& settings);
    // Makes the clip's reader when its state has none; true when it made one
    // now.
    static bool ensureOpen(ExportSourceState& state, const QVSourcePtr& source, const ExportSettings& settings);
    // The clip's picture `clipTime` seconds after it (or the range) began.
    static QVFramePtr frameAt(const Reader& reader, const QVSourcePtr& source, double rangeStart, float clipTime);
    static bool hasReader(const Reader& reader) { return !std::holds_alternative<std::monostate>(reader); }
};

} // namespace engine
