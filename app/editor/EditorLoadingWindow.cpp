#include "app/editor/EditorLoadingWindow.h"

#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Dispatch.h"

namespace app {

EditorLoadingWindow::EditorLoadingWindow(QWidget* editor, std::function<void()> closeEditor)
    : m_editor(editor), m_closeEditor(std::move(closeEditor))
{
}

void EditorLoadingWindow::show()
{
    if (!m_editor)
        return;
    takeDown();
    EditWindowProcessWindow* window = EditWindowProcessWindow::window();
    m_window = window;
    // A window of its own above the editor's, which goes with the editor.
    window->setParent(m_editor, window->windowFlags());
    window->show();
    centerWindow(window);
    // The loader ends on its own queue; the window work waits for the main
    // one, and the editor may have gone by then.
    const QPointer<QWidget> editor = m_editor;
    const QPointer<EditWindowProcessWindow> shown(window);
    // Only while the editor is there and this window is still the one shown.
    const auto isCurrent = [this, editor, shown] { return editor && shown && m_window == shown; };
    window->setDismissBlock([this, isCurrent] {
        platform::Dispatch::async([this, isCurrent] {
            if (isCurrent())
                takeDown();
        });
    });
    window->setCloseBlock([this, isCurrent] {
        platform::Dispatch::async([this, isCurrent] {
            if (!isCurrent())
                return;
            takeDown();
            m_closeEditor();
        });
    });
    platform::Dispatch::after(kStartDelay, [shown] {
        if (shown)
            shown->startProcess();
    });
}

void EditorLoadingWindow::takeDown()
{
    if (!m_window)
        return;
    m_window->hide();
    m_window->setParent(nullptr);
    m_window->deleteLater();
    m_window = nullptr;
}

} // namespace app
