#pragma once

#include "app/editor/EditToolView.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace app {

// The Delete key as the edit tool bar's Delete button: watches every key
// press of the program and, for a plain Backspace or Delete in the editor
// window while Delete may run, hands operation 4 on (from the key) before
// the press goes on unchanged. Typing keeps its keys: nothing happens while
// a text field has the focus, a text is typed on the canvas or the colour
// panel is open, nor while another window is in front.
//
// Main thread only. Lives as long as its editor; the bar is held weakly.
class EditorDeleteKeyMonitor : public QObject
{
public:
    using Handler = std::function<void()>;

    // Installs itself as an application event filter.
    EditorDeleteKeyMonitor(QWidget* editor, EditToolView* bar, Handler handler);
    ~EditorDeleteKeyMonitor() override;

    // Whether a press of `key` with `modifiers` is the Delete key alone.
    static bool isPlainDeleteKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayDelete() const;
    static bool textFieldHasFocus();

    QPointer<QWidget> m_editor;
    QPointer<EditToolView> m_bar;
    Handler m_handler;
};

} // namespace app
