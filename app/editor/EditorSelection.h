#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorEditOperations.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorViews.h"
#include "app/editor/SourceViewFetch.h"

namespace app {

// What follows a settled pick on the timeline, a change of tool or a
// panel's action: the current tool's canvas overlay is rebuilt from the
// overlays under the play head with the picked source marked, texts left
// empty go once nothing is selected, and the edit tool bar, the zoom list
// and the ruler's hover preview learn what they may offer now.
//
// It keeps no state: each call reads the selection, the tool and the
// project afresh. Main thread only; draws nothing.
class EditorSelection
{
public:
    EditorSelection(EditorViews& views, EditorCanvas& canvas, const EditorModes& modes,
                    const EditorEditOperations& operations, EditorSources& sources, SourceViewFetch& fetch);

    // `source`, when given, is marked as selected on the rebuilt overlay.
    void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source);
    // The edit tool bar's buttons, then the zoom list.
    void updateOperateToolsStatus();
    // The zoom list is offered for a project with a video clip.
    void isContantVideoSource();
    // The ruler may preview under the pointer while the editor neither plays
    // nor exports and no clip but a video or a picture clip is selected.
    void updatePreviewStatus();

private:
    void rebuildShapes(const engine::QVSourcePtr& selected);
    void rebuildTexts(const engine::QVSourcePtr& selected);
    void rebuildDrawings();
    void showDrawingsOnCanvas();
    void resetDrawingTool();
    void purgeEmptyTexts();
    engine::QVProject::SourceList imagesShownNow(bool (*kind)(const engine::QVSource&)) const;
    engine::QVSourcePtr selectedClip() const;

    EditorViews& m_views;
    EditorCanvas& m_canvas;
    const EditorModes& m_modes;
    const EditorEditOperations& m_operations;
    EditorSources& m_sources;
    SourceViewFetch& m_fetch;
};

} // namespace app
