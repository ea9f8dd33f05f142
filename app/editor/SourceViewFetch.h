#pragma once

#include "app/editor/EditorCanvas.h"
#include "engine/model/QVSource.h"

#include <QPointer>

#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// Hands over the canvas's view of a source once the canvas has made it: at
// once when it exists, else by asking again every tenth of a second. The
// canvas makes its views on its next reload, so a source that never shows
// (one the canvas was not reloaded for, or a torn-down editor) would keep
// asking for ever: after five seconds it gives up with a log line and the
// completion is never called. Sounds never get a view: for them the
// completion is never called, without asking or a log line.
//
// The retries hold the editor (`owner`) weakly and stop once it is gone.
// Main thread only.
class SourceViewFetch
{
public:
    using Completion = std::function<void(platform::LayerView* view)>;
    static constexpr double kRetryDelay = 0.1;
    static constexpr double kLongestWait = 5.0;

    SourceViewFetch(QObject* owner, const EditorCanvas& canvas) : m_owner(owner), m_canvas(canvas) {}

    // Calls `completion` with the source's view, never with null.
    void fetchSource(const engine::QVSourcePtr& source, Completion completion);

private:
    void fetchSource(const engine::QVSourcePtr& source, Completion completion, int retriesLeft);

    QPointer<QObject> m_owner;
    const EditorCanvas& m_canvas;
};

} // namespace app
