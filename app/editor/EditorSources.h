#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorViews.h"
#include "engine/model/QVProject.h"

#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// How a source joins the bound project, the track area and the canvas: the
// one way every panel adds a new source or hands a changed one back (undo
// and the drawing canvas too), and what the panels and the selection ask of
// the project's overlays - the ones under the play head, and their canvas
// views shown again or deselected.
//
// Sources are told apart by identity: a panel hands back the very source it
// changed. Main thread only; draws nothing.
class EditorSources
{
public:
    // What the sources ask of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void updatePreviewStatus() = 0;
        virtual void fetchSource(const engine::QVSourcePtr& source,
                                 std::function<void(platform::LayerView* view)> completion) = 0;
    };

    EditorSources(EditorViews& views, EditorCanvas& canvas, Host& host);

    // A source the project's overlays hold already is handed back: its
    // canvas view takes it and the rows are laid out again. Any other is
    // new: an overlay joins the project (a main clip's caller has placed it
    // already), it joins the track area - on its own row again when `undo`
    // restores it - and is selected there when `needSelect`, telling the
    // selection callback when `withResponed`. Either way the canvas reloads
    // and the bars take the project's duration.
    void projectRefreshSource(const engine::QVSourcePtr& source, bool needSelect, bool withResponed, bool undo);
    void projectRefreshSource(const engine::QVSourcePtr& source) { projectRefreshSource(source, true, false, false); }
    // Takes an overlay out of the project and the rows, as a panel's
    // delete does; the canvas is not reloaded.
    void removeSource(const engine::QVSourcePtr& source);
    // Adds an overlay the project does not hold yet and selects it quietly;
    // the bars take the project's duration in any case.
    void addSourceToProjectWithoutRespond(const engine::QVSourcePtr& source);
    // The overlays of that kind under the play tool bar's time t: start <= t
    // < end, in the overlays' order.
    engine::QVProject::SourceList returnCurrentTimeSourcesWithSourceType(std::int32_t type) const;
    // Shows the canvas views of every overlay but `source` (all for null)
    // that is not hidden, each once the canvas has made it.
    void showAllAnnotItemViewsExceptSource(const engine::QVSourcePtr& source);
    // Every overlay's canvas view unselected, with its content shown.
    void deSelectAllAnnotItemViews();
    // The play tool bar and the ruler take the project's duration.
    void showDuration();

private:
    void addToProject(const engine::QVSourcePtr& source);
    void handBack(const engine::QVSourcePtr& source);
    void addNew(const engine::QVSourcePtr& source, bool needSelect, bool withResponed, bool undo);

    EditorViews& m_views;
    EditorCanvas& m_canvas;
    Host& m_host;
};

} // namespace app
