#include "app/editor/timeline/TrackRowSwitch.h"

#include "app/base/SnapwellModel.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/SourcePlayerItem.h"

namespace app {

void TrackRowSwitch::applySound(const engine::QVSourcePtr& source, bool enabled, bool resetVolume)
{
    if (resetVolume && source->hasPlayerItem())
        source->playerItem()->setVolume(1.0f);
    if (const auto parameter = source->parameter())
        parameter->setIsMute(!enabled);
}

void TrackRowSwitch::applyVisibility(const engine::QVSourcePtr& source, bool enabled, bool isSelectedClip)
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    const bool hidden = !enabled || (isSelectedClip && (model.isTextEditing() || model.isDrawAreaSelected()));
    // Set only when it changes: the canvas views follow every set, and a
    // tool may keep the view of the clip it edits hidden meanwhile.
    if (source->hidden() != hidden)
        source->setHidden(hidden);
}

QString TrackRowSwitch::alternatingColor(std::int64_t layerIndex)
{
    return layerIndex % 2 ? kOddRowColor : kEvenRowColor;
}

} // namespace app
