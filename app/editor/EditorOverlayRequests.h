#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorViews.h"
#include "app/editor/SourceViewFetch.h"
#include "engine/model/QVTextSource.h"

#include <QPointF>
#include <QSizeF>

namespace app {

// What the text and shape canvases ask of the editor: a new text where the
// user clicked, the canvas view of a text, whether a shape is picked, and
// the play position a new shape starts at.
//
// Main thread only; draws nothing.
class EditorOverlayRequests : public InputTextViewDelegate,
                              public ShapeEditViewDelegate,
                              public ShapeAreaSelectViewDelegate
{
public:
    // A new text's box in project pixels, and how far above and left of the
    // click it starts.
    static constexpr QSizeF kNewTextSize{300, 50};
    static constexpr QPointF kNewTextOffset{10, 50};
    // A new text starts this long before the play head (not before 0).
    static constexpr double kNewTextLead = 0.01;

    EditorOverlayRequests(EditorViews& views, const EditorCanvas& canvas, EditorSources& sources,
                          SourceViewFetch& fetch);

    // `point` lies in the text canvas, which covers the canvas. The new
    // empty text is in the project, the rows and the undo history.
    engine::QVTextSourcePtr inputTextViewRequestNewSourceWithPoint(const QPointF& point) override;
    void inputTextViewFetchViewWithSource(const engine::QVSourcePtr& source,
                                          SourceViewFetch::Completion completed) override;
    bool isShapeAreaViewSelectSourceWithShapeEditView() const override;
    double shapeRequestCurrentTime() const override { return m_canvas.currentTime(); }

private:
    EditorViews& m_views;
    const EditorCanvas& m_canvas;
    EditorSources& m_sources;
    SourceViewFetch& m_fetch;
};

} // namespace app
