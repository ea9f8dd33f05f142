#pragma once

#include "engine/model/QVTextAttributes.h"

#include <QTextEdit>

namespace engine {

// Replaces the whole text of `editor` with `text` in its attributes, and
// types on in them. A positive stroke width outlines the glyphs without
// filling them; a negative one outlines filled glyphs.
void setAttributedText(QTextEdit& editor, const QVAttributedText& text);

// The editor a text overlay is typed into, laid over the item while it is
// being edited. It has no margins, frame, background or scroll bars, so the
// typed text sits where the drawn text sits. Until editing has started it
// leaves presses and drags to the widget below.
//
// `editingEnded` is sent when the editor loses the focus to another widget
// of the application (not when a window or popup takes it for a while).
//
// Main thread only.
class AnimationEditText : public QTextEdit
{
    Q_OBJECT

public:
    explicit AnimationEditText(QWidget* parent = nullptr);

    bool isEdit() const { return m_isEdit; }
    void setIsEdit(bool isEdit) { m_isEdit = isEdit; }

    // Replaces the whole text with `text` in its attributes, and types on in
    // them.
    void setAttributedText(const QVAttributedText& text);

signals:
    void editingEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_isEdit = false;
};

} // namespace engine
