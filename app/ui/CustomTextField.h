#pragma once

#include <QLineEdit>

namespace app {

class CustomTextField;

// Hears that the user clicked into a field to edit it.
class CustomTextFieldDelegate
{
public:
    virtual ~CustomTextFieldDelegate() = default;
    virtual void customTextFieldWillBeginEditing(CustomTextField* field) = 0;
};

// A text field for windows without an Edit menu: Ctrl+X, C, V and A (with
// no other modifier) cut, copy, paste text only, and select all in the
// focused editor; it edits with a white insertion point and tells its
// delegate when a click starts editing. Main thread only.
class CustomTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit CustomTextField(QWidget* parent = nullptr);

    void setDelegate(CustomTextFieldDelegate* delegate) { m_delegate = delegate; }
    // Handles an editing shortcut; false when the key is not one, or the
    // focused editor cannot do it.
    bool performKeyEquivalent(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CustomTextFieldDelegate* m_delegate = nullptr;
};

} // namespace app
