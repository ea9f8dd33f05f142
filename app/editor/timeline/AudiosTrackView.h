#pragma once

#include "app/editor/timeline/TrackView.h"

namespace app {

// An audio row: music and voice-over clips on backgrounds that alternate
// by row, with a switch that mutes them.
//
// Main thread only; owned by its Qt parent.
class AudiosTrackView : public TrackView
{
public:
    static AudiosTrackView* view(QWidget* parent = nullptr);
    explicit AudiosTrackView(QWidget* parent = nullptr);
};

} // namespace app
