#pragma once

#include "app/editor/timeline/TrackView.h"

namespace app {

// The main video row: video and photo clips on a background that never
// alternates, with a switch that mutes them. The row as a whole cannot be
// picked.
//
// Main thread only; owned by its Qt parent.
class VideoTrackView : public TrackView
{
public:
    static VideoTrackView* view(QWidget* parent = nullptr);
    explicit VideoTrackView(QWidget* parent = nullptr);

    // While a clip is dragged over the row: the row keeps its clips end to
    // end with the dragged clip put in where its proposed start falls.
    void processPreviewViews() override;
};

} // namespace app
