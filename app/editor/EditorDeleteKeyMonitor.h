#pragma once

#include "app/editor/EditToolView.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace app {

// The Delete key of the edit tool bar: watches every key press of the
// program and, for a plain Backspace or Delete in the editor window while
// the bar's Delete may run, calls the bar's handler with operation 4 from
// the key before the press goes on unchanged. Typing keeps its keys: nothing happens while
// a text field has the focus, a text is typed on the canvas or the colour
// panel is open, nor while another window is in front.
//
// Main thread only. Lives as long as its editor; the bar is held weakly.
class EditorDeleteKeyMonitor : public QObject
{
public:
    // Installs itself as an application event filter.
    EditorDeleteKeyMonitor(QWidget* editor, EditToolView* bar);
    ~EditorDeleteKeyMonitor() override;

    // Whether a press of `key` with `modifiers` is the Delete key alone.
    static bool isPlainDeleteKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayDelete() const;

    QPointer<QWidget> m_editor;
    QPointer<EditToolView> m_bar;
};

} // namespace app
