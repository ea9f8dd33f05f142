#pragma once

#include <QList>

#include <memory>

namespace app {

class VideoParams;

// Which listed preset a set in use came from. Sets carry the identifier of
// the preset they were copied from, but identifiers are times to the second
// and presets written together share one, so the identifier alone may name
// several presets: among those, the one with the set's values is meant.
//
// Stateless; any thread.
class PresetInUse
{
public:
    // The set itself when it is listed; else the only listed preset with the
    // set's stored identifier, or the first of several such with the set's
    // values; else none.
    static std::shared_ptr<VideoParams> find(const QList<std::shared_ptr<VideoParams>>& presets,
                                             const std::shared_ptr<VideoParams>& current);
};

} // namespace app
