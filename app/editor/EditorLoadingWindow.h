#pragma once

#include "app/editor/EditWindowProcessWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace app {

// The loading window (EditWindowProcessWindow) over the editor: each show
// makes a new one, attached above the editor's window and centred on its
// screen, and starts the loading a moment later as the home window does.
// When the loading has finished the window goes; when the user closes it,
// it goes and the editor is asked to close (`closeEditor`).
//
// The window keeps its own size: the 300-point-wide frame once given here
// would cut off the bar's 309-point span and the percentage beside it.
//
// The window's blocks do their work on the main queue and only while the
// editor is there. Main thread only; the editor owns this and the window.
class EditorLoadingWindow
{
public:
    // As long after the window shows as the home window waits.
    static constexpr double kStartDelay = 0.3;

    EditorLoadingWindow(QWidget* editor, std::function<void()> closeEditor);

    void show();
    // The window shown now, or null.
    EditWindowProcessWindow* window() const { return m_window; }

private:
    void takeDown();

    QPointer<QWidget> m_editor;
    std::function<void()> m_closeEditor;
    QPointer<EditWindowProcessWindow> m_window;
};

} // namespace app
