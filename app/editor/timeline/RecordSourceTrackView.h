#pragma once

#include "app/editor/timeline/AudioSourceTrackView.h"

#include <memory>

namespace Ui {
class RecordSourceTrackView;
}

namespace app {

// A voice-over on an audio row: a music clip in red.
//
// Main thread only; owned by its Qt parent.
class RecordSourceTrackView : public AudioSourceTrackView
{
    Q_OBJECT

public:
    // A new view for a voice-over source, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);
    ~RecordSourceTrackView() override;

private:
    RecordSourceTrackView();

    std::unique_ptr<Ui::RecordSourceTrackView> ui;
};

} // namespace app
