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
    if (!enabled) {
        source->setHidden(true);
        return;
    }
    if (!isSelectedClip) {
        source->setHidden(false);
        return;
    }
    const SnapwellModel& model = SnapwellModel::shareModel();
    source->setHidden(model.isTextEditing() || model.isDrawAreaSelected());
}

QString TrackRowSwitch::alternatingColor(std::int64_t layerIndex)
{
    return layerIndex % 2 ? kOddRowColor : kEvenRowColor;
}

} // namespace app
