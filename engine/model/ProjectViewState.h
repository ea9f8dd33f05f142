#pragma once

#include <QObject>
#include <QPointer>

namespace engine {

// What the editor's views show of a project at the moment: whether it plays,
// where the playhead stands, whether the canvas crops, the canvas scale and
// the overlay item view being edited. The views write it as they change; the
// model and the renderers only read it. The scale is also kept in the
// project's record so that a reopened project shows at the same size.
//
// Plain value record; main thread only, like the project that holds it.
struct ProjectViewState
{
    bool isPlaying = false;
    bool isCropState = false;
    float scale = 0;
    float currentTime = 0;
    // Held weakly (the model cannot know the view classes); null once that
    // view is gone.
    QPointer<QObject> currentAnnotationItemView;
};

} // namespace engine
