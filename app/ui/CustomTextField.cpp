#include "app/ui/CustomTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace app {

namespace {

enum class EditAction { Cut, Copy, Paste, SelectAll };

// Performs the action on an editor of any of Qt's text editing classes,
// which share these four slots.
template <typename Editor> bool perform(Editor* editor, EditAction action)
{
    switch (action) {
    case EditAction::Cut:
        editor->cut();
        break;
    case EditAction::Copy:
        editor->copy();
        break;
    case EditAction::Paste:
        editor->paste();
        break;
    case EditAction::SelectAll:
        editor->selectAll();
        break;
    }
    return true;
}

// Sends the action to the editor with the keyboard focus, when it is one
// that can do it.
bool sendToFocusedEditor(EditAction action)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return perform(line, action);
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return perform(text, action);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return perform(plain, action);
    return false;
}

} // namespace

CustomTextField::CustomTextField(QWidget* parent) : QLineEdit(parent) {}

bool CustomTextField::performKeyEquivalent(QKeyEvent* event)
{
    // Ctrl alone: Shift, Alt, Meta or keypad make it some other shortcut.
    if (event->modifiers() != Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_X:
        return sendToFocusedEditor(EditAction::Cut);
    case Qt::Key_C:
        return sendToFocusedEditor(EditAction::Copy);
    case Qt::Key_V: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return false;
        return sendToFocusedEditor(EditAction::Paste);
    }
    case Qt::Key_A:
        return sendToFocusedEditor(EditAction::SelectAll);
    default:
        return false;
    }
}

void CustomTextField::keyPressEvent(QKeyEvent* event)
{
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CustomTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The insertion point draws in the text colour: white on our dark fields.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
}

void CustomTextField::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (hasFocus() && m_delegate)
        m_delegate->customTextFieldWillBeginEditing(this);
}

} // namespace app
