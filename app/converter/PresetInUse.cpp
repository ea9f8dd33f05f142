#include "app/converter/PresetInUse.h"

#include "app/base/VideoParams.h"

namespace app {

std::shared_ptr<VideoParams> PresetInUse::find(const QList<std::shared_ptr<VideoParams>>& presets,
                                               const std::shared_ptr<VideoParams>& current)
{
    if (!current)
        return nullptr;
    if (presets.contains(current))
        return current;
    // The stored identifier: a set without one would match every other
    // through the fresh one it reports.
    const QString identifier = current->VideoAndAudioParams::paramsID();
    if (identifier.isEmpty())
        return nullptr;
    QList<std::shared_ptr<VideoParams>> named;
    for (const std::shared_ptr<VideoParams>& preset : presets) {
        if (preset && preset->VideoAndAudioParams::paramsID() == identifier)
            named << preset;
    }
    if (named.size() == 1)
        return named.first();
    const QString values = current->allValuesInfoString();
    for (const std::shared_ptr<VideoParams>& preset : named) {
        if (preset->allValuesInfoString() == values)
            return preset;
    }
    return nullptr;
}

} // namespace app
