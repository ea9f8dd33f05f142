#include "app/editor/EditorKeyFocus.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace app {

EditorKeyFocus::EditorKeyFocus(QWidget* window) : QObject(window), m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

bool EditorKeyFocus::isTextEntry(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return false;
}

bool EditorKeyFocus::takesEditorKeys(const QWidget* widget)
{
    if (!widget || isTextEntry(widget))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QComboBox*>(widget);
}

void EditorKeyFocus::focusChanged(QWidget* now)
{
    if (m_window && now && now->window() == m_window && takesEditorKeys(now))
        m_window->setFocus(Qt::OtherFocusReason);
}

} // namespace app
