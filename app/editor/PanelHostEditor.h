#pragma once

#include "engine/model/QVSource.h"

#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// What the hosts of the tool panels ask of the editor beyond the sources
// and the modes: the canvas's view of a source, the selection's follow-ups,
// and word of an edit of the project that files no undo step.
class PanelHostEditor
{
public:
    virtual ~PanelHostEditor() = default;
    // Calls `completion` with the canvas's view of the source once it
    // exists.
    virtual void fetchSource(const engine::QVSourcePtr& source,
                             std::function<void(platform::LayerView* view)> completion) = 0;
    virtual void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) = 0;
    virtual void updateOperateToolsStatus() = 0;
    virtual void updatePreviewStatus() = 0;
    // The project changed in what it saves.
    virtual void projectChanged() = 0;
};

} // namespace app
