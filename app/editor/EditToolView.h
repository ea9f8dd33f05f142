#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace app {

// The editor's four edit buttons, Undo, Redo, Delete and Split, which hand
// every press to one operation handler as a bit (1, 2, 4, 8). The editor
// decides which of Delete and Split may be pressed (`enableType`); Undo and
// Redo follow the undo history.
//
// Main thread only.
class EditToolView : public QWidget
{
public:
    enum Operation { Undo = 1, Redo = 2, Delete = 4, Split = 8 };
    // (bar, operation bit, from the Delete key)
    using OperateHander = std::function<void(EditToolView* view, int operation, bool fromKey)>;

    explicit EditToolView(QWidget* parent = nullptr);

    int enableType() const { return m_enableType; }
    // Delete is enabled exactly with bit 4, Split exactly with bit 8.
    void setEnableType(int type);
    // Undo and Redo as the history allows.
    void setUndoRedoEnabled(bool canUndo, bool canRedo);
    void itemAction(QAbstractButton* sender);

    void setOperateHander(OperateHander hander) { m_operateHander = std::move(hander); }
    const OperateHander& operateHander() const { return m_operateHander; }

    // In operation order: Undo, Redo, Delete, Split.
    const QList<QPushButton*>& buttons() const { return m_buttons; }

private:
    int m_enableType = 0;
    QList<QPushButton*> m_buttons;
    OperateHander m_operateHander;
};

} // namespace app
