#include "app/editor/timeline/VideoTrackView.h"

namespace app {

VideoTrackView* VideoTrackView::view(QWidget* parent)
{
    return new VideoTrackView(parent);
}

VideoTrackView::VideoTrackView(QWidget* parent)
    : TrackView(RowKind{{SourceView::VideoKind, SourceView::PhotoKind},
                        false,
                        RowKind::SoundSwitch,
                        "edit_ic_axis_sound_on",
                        "edit_ic_axis_sound_off",
                        "Mute",
                        "Unmute",
                        false},
                parent)
{}

} // namespace app
