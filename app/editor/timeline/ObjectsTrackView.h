#pragma once

#include "app/editor/timeline/TrackView.h"

namespace app {

// An annotation row: text, shape and drawing clips on backgrounds that
// alternate by row, with a switch that hides them from the preview.
//
// Main thread only; owned by its Qt parent.
class ObjectsTrackView : public TrackView
{
public:
    static ObjectsTrackView* view(QWidget* parent = nullptr);
    explicit ObjectsTrackView(QWidget* parent = nullptr);
};

} // namespace app
