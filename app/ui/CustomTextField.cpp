#include "app/ui/CustomTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

enum class EditAction { Cut, Copy, Paste, SelectAll };

// Sends the action to the editor with the keyboard focus, when it is one
// that can do it.
bool sendToFocusedEditor(EditAction action)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        switch (action) {
        case EditAction::Cut:
            line->cut();
            return true;
        case EditAction::Copy:
            line->copy();
            return true;
        case EditAction::Paste:
            line->paste();
            return true;
        case EditAction::SelectAll:
            line->selectAll();
            return true;
        }
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        switch (action) {
        case EditAction::Cut:
            text->cut();
            return true;
        case EditAction::Copy:
            text->copy();
            return true;
        case EditAction::Paste:
            text->paste();
            return true;
        case EditAction::SelectAll:
            text->selectAll();
            return true;
        }
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        switch (action) {
        case EditAction::Cut:
            plain->cut();
            return true;
        case EditAction::Copy:
            plain->copy();
            return true;
        case EditAction::Paste:
            plain->paste();
            return true;
        case EditAction::SelectAll:
            plain->selectAll();
            return true;
        }
    }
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
