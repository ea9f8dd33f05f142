#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace app {

// Keeps the keyboard focus of the editor window off its buttons, sliders
// and lists: a control clicked last would otherwise take Space, Return,
// Escape and the arrows (pressing itself again, moving the focus on) that
// belong to the editor and the canvas's selected item. Text entry keeps
// its focus, and so does the canvas, which passes keys its items leave on.
//
// Main thread only. Lives as long as its window.
class EditorKeyFocus : public QObject
{
public:
    explicit EditorKeyFocus(QWidget* window);

    // A field the user types into.
    static bool isTextEntry(const QWidget* widget);
    // A control that would take the editor's keys for itself.
    static bool takesEditorKeys(const QWidget* widget);

private:
    void focusChanged(QWidget* now);

    QPointer<QWidget> m_window;
};

} // namespace app
