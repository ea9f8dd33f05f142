#include "app/editor/timeline/TrackRowSwitch.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/UndoClipRecord.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/SourcePlayerItem.h"

#include <algorithm>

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

QVariantList TrackRowSwitch::switchSound(const SourceList& clips, bool on, engine::QVTrackItem* track)
{
    QVariantList records;
    for (const engine::QVSourcePtr& clip : clips) {
        if (clip->parameter()->isMute() != !on)
            records << UndoClipRecord::muteOf(clip);
        applySound(clip, on, true);
    }
    if (track && track->isMute() != !on) {
        records << UndoClipRecord::trackMuteOf(*track);
        track->setIsMute(!on);
    }
    return records;
}

QVariantList TrackRowSwitch::switchVisibility(const SourceList& clips, bool on)
{
    QVariantList records;
    for (const engine::QVSourcePtr& clip : clips) {
        if (clip->hidden() == on) {
            records << UndoClipRecord::hiddenOf(clip);
            clip->setHidden(!on);
        }
    }
    return records;
}

bool TrackRowSwitch::soundIsOn(const SourceList& clips)
{
    return clips.isEmpty() || std::any_of(clips.begin(), clips.end(), [](const engine::QVSourcePtr& clip) {
               return !clip->parameter()->isMute();
           });
}

bool TrackRowSwitch::isShown(const SourceList& clips, const engine::QVSourcePtr& editedClip)
{
    bool counted = false;
    for (const engine::QVSourcePtr& clip : clips) {
        if (clip == editedClip)
            continue;
        if (!clip->hidden())
            return true;
        counted = true;
    }
    return !counted;
}

} // namespace app
