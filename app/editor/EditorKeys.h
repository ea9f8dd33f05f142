#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorTimelineFit.h"
#include "app/editor/EditorViews.h"

#include <QPointer>

class QKeyEvent;

namespace app {

// The keys the editor window handles itself, once no view has taken them:
// Escape, Delete, Return and Space go first to the tool overlay in front
// (the shape, then the text, then the drawing canvas); Escape also leaves
// the preview board or clears the timeline's pick, and Space plays or
// pauses. Every key that reaches the window is also offered to the
// canvas's selected item (moving, turning, deleting it) as a
// "pressShortcuts" notice.
//
// Delayed steps hold the editor (`owner`) weakly. Main thread only; draws
// nothing.
class EditorKeys
{
public:
    // What the overlays' clickKeyboardWithType takes.
    enum KeyKind { OtherKey = 0, EscapeKey = 1, DeleteKey = 2, ReturnKey = 3, SpaceKey = 4 };
    // Playback leaves the board and goes on in the preview area this much
    // later.
    static constexpr double kResumePlayDelay = 0.01;

    EditorKeys(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes, EditorTimelineFit& fit);

    // Return and Enter, Backspace and Delete, Escape, Space; any other key
    // is OtherKey.
    static KeyKind keyKind(int key);

    // A key press no view took: handled unless a text is being typed or
    // the colour panel is open, then offered to the canvas's items.
    void keyDown(const QKeyEvent& event);

private:
    // The overlay in front takes the key; false when there is none.
    bool handToOverlay(KeyKind kind);
    void clearTimelinePick();
    void leavePreview();
    void togglePlayback();
    void postShortcut(const QKeyEvent& event);

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    EditorTimelineFit& m_fit;
};

} // namespace app
