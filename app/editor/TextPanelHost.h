#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorPanelArea.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorViews.h"
#include "app/editor/PanelHostEditor.h"
#include "app/editor/RestartableDelay.h"
#include "engine/model/QVSourceParameter.h"

#include <QPointer>

namespace app {

// The editor's side of the text tool: it puts up the text style panel in
// the panel area and the text canvas over the preview, keeps the timeline
// and the engine canvas's views in step with what the text canvas does,
// and records deleted texts for undo. The style panel is made once and
// kept, hidden, between visits, with the style it last held; the text
// canvas is made anew for each visit.
//
// A burst of style changes to the selected text reaches the engine
// canvas's view once, a second after the last (the restartable delay).
// Handlers and delayed steps hold the editor (`owner`) weakly and do
// nothing once it is gone. Main thread only; draws nothing.
class TextPanelHost
{
public:
    // The style panel's height in the panel area.
    static constexpr int kPanelHeight = 518;
    // The selected text's view follows style changes this long after the last.
    static constexpr double kUpdateDelay = 1.0;
    // The engine canvas's view takes an edited text back this long after the
    // text canvas lets go.
    static constexpr double kViewUpdateDelay = 0.15;

    TextPanelHost(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorPanelArea& area,
                  EditorSources& sources, InputTextViewDelegate& delegate, RestartableDelay& updateDelay,
                  PanelHostEditor& editor);

    // Shows the text tool's views (false takes them down); without a source
    // the style panel starts from the default style.
    void showTextEditView(bool show, const engine::QVSourcePtr& source);
    // Hides the style panel and removes the text canvas; harmless when
    // neither is up.
    void removeTextEditInfoView();
    // The text canvas's current text handed to its engine canvas view.
    void updateTextSource();
    // A new style record with the shared model's text defaults.
    static engine::QVSourceParameterPtr newSourceParameter();

private:
    void installPanelHandlers(TextEditInfoView* panel);
    void installCanvasHandlers(InputTextView* textCanvas);

    void styleRefreshed(bool needRefresh);
    void animationTypeChosen(int type);
    void textInput(const engine::QVSourcePtr& source, const QString& text);
    void textCreated(const engine::QVSourcePtr& source);
    void textDeleted(const engine::QVSourcePtr& source);
    void textSelected(const engine::QVSourcePtr& source);
    void selectionCancelled(const engine::QVSourcePtr& source);
    void textRefreshed(const engine::QVSourcePtr& source);
    // The panel styles a text of the project (rather than the next one).
    bool stylesAProjectText() const;

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorPanelArea& m_area;
    EditorSources& m_sources;
    InputTextViewDelegate& m_delegate;
    RestartableDelay& m_updateDelay;
    PanelHostEditor& m_editor;
};

} // namespace app
