#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorViews.h"

#include <QPointer>

namespace engine {
class QVBaseAnnotationItemView;
}

namespace app {

// What the editor does for its canvas's reports: play ticks move the play
// tool bar, the ruler and the rows (or the preview board); the end of play
// rewinds them; a pick or a double click on the canvas reaches the tool that
// edits that kind, switching tools when needed; a move, resize or rotation
// on the canvas is handed to the overlay that owns the item; a pan of the
// canvas takes the active overlay along.
//
// Delayed steps hold the editor (`owner`) weakly and do nothing once it is
// gone. Main thread only; draws nothing.
class EditorCanvasCallbacks
{
public:
    // A text double-clicked opens for typing this long after it is selected.
    static constexpr double kTypingDelay = 0.15;
    // The canvas rewinds this long after play ended.
    static constexpr double kRewindDelay = 0.3;

    // What the callbacks ask of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void updatePreviewStatus() = 0;
        virtual void updateOperateToolsStatus() = 0;
        virtual void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) = 0;
        // The project changed in what it saves, with no undo step filed.
        virtual void projectChanged() = 0;
    };

    EditorCanvasCallbacks(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes, Host& host);

    void playAtTime(double time);
    void playFinished();
    void selectedSource(const engine::QVSourcePtr& source, engine::QVBaseAnnotationItemView* sourceView);
    // The work runs on the main queue after the click's own handling.
    void doubleTapSourceView(engine::QVBaseAnnotationItemView* sourceView);
    void didBeginChangeKeyFrameParameterWithSource(const engine::QVSourcePtr& source);
    void didEndKeyFrameParameterWithSource(const engine::QVSourcePtr& source);
    // Each step of a pan of the canvas.
    void movingEditView();

private:
    void doubleTapShape(engine::QVBaseAnnotationItemView* sourceView, const engine::QVSourcePtr& source);
    void doubleTapDrawing(engine::QVBaseAnnotationItemView* sourceView, const engine::QVSourcePtr& source);
    void doubleTapText(const engine::QVSourcePtr& source);
    // Runs `step` after `seconds` while the editor is there.
    void later(double seconds, std::function<void()> step);
    int topToolsOperateType() const;

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    Host& m_host;
};

} // namespace app
