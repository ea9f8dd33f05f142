#include "app/editor/timeline/AudiosTrackView.h"

namespace app {

AudiosTrackView* AudiosTrackView::view(QWidget* parent)
{
    return new AudiosTrackView(parent);
}

AudiosTrackView::AudiosTrackView(QWidget* parent)
    : TrackView(RowKind{{SourceView::MusicKind, SourceView::VoiceOverKind},
                        true,
                        RowKind::SoundSwitch,
                        "edit_ic_axis_sound_on",
                        "edit_ic_axis_sound_off",
                        "Mute",
                        "Unmute",
                        true},
                parent)
{}

} // namespace app
