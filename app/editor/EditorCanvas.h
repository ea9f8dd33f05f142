#pragma once

#include "engine/model/QVProject.h"

#include <QSizeF>

class QWidget;

namespace platform {
class LayerView;
}

namespace app {

// What the editor's logic asks of the engine's canvas that shows the bound
// project. An editor without a canvas answers as an empty one (no project,
// time 0) and ignores the requests.
//
// Main thread only.
class EditorCanvas
{
public:
    virtual ~EditorCanvas() = default;

    // The canvas widget, or null without one.
    virtual QWidget* view() const = 0;
    virtual engine::QVProjectPtr project() const = 0;
    virtual double currentTime() const = 0;
    // The project picture size the canvas fits.
    virtual QSizeF defaultSize() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // A seek follows.
    virtual void willSeek() = 0;
    virtual void seekToTime(double time, bool isAccurate) = 0;
    // A series of seeks has ended.
    virtual void stopSeek() = 0;
    // The fit scale and the zoom factor over it (1: fitted).
    virtual void setViewScale(double fitScale, double zoom) = 0;
    // 0 the clips and the overlays, 1 the overlays, 2 the clips, 3 the
    // subtitle.
    virtual void reloadData(int kind) = 0;
    virtual void refreshTrackViewsData() = 0;
    // The clips play at the speeds their sources now give.
    virtual void resetSpeed() = 0;
    // The clip or item view that shows the source; null while the canvas
    // has not made it.
    virtual platform::LayerView* fetchSourceViewFromSource(const engine::QVSourcePtr& source) const = 0;
};

} // namespace app
