#include "app/editor/EditorDeleteKeyMonitor.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorKeyFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace app {

EditorDeleteKeyMonitor::EditorDeleteKeyMonitor(QWidget* editor, EditToolView* bar) : m_editor(editor), m_bar(bar)
{
    qApp->installEventFilter(this);
}

EditorDeleteKeyMonitor::~EditorDeleteKeyMonitor()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EditorDeleteKeyMonitor::isPlainDeleteKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag says where the key lies, not that a modifier is held.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    return (key == Qt::Key_Backspace || key == Qt::Key_Delete) && held == Qt::NoModifier;
}

bool EditorDeleteKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A press reaches the window first and then each widget it is passed
    // to; acting on the window's copy acts once per press.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    if (isPlainDeleteKey(press->key(), press->modifiers()) && mayDelete() && m_bar->operateHander())
        m_bar->operateHander()(m_bar, EditToolView::Delete, true);
    return false;
}

bool EditorDeleteKeyMonitor::mayDelete() const
{
    if (!m_editor || !m_bar || !(m_bar->enableType() & EditToolView::Delete))
        return false;
    if (QApplication::activeWindow() != m_editor->window())
        return false;
    const SnapwellModel& model = SnapwellModel::shareModel();
    return !model.isTextEditing() && !model.colorPanelEnabled() &&
           !EditorKeyFocus::isTextEntry(QApplication::focusWidget());
}

} // namespace app
