#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace app {

// The editor's four edit buttons, Undo, Redo, Delete and Split, which hand
// every press to one operation handler as a bit (1, 2, 4, 8). The editor
// decides which of Delete and Split may be pressed (`enableType`); Undo and
// Redo follow the shared undo history as soon as it reports a change. The
// Delete key (Backspace or Delete without modifiers) counts as a press of
// Delete while this bar's window is the active one and nothing is being
// typed; the key still goes on to the window.
//
// Main thread only; owned by its Qt parent.
class EditToolView : public QWidget
{
    Q_OBJECT

public:
    enum Operation { Undo = 1, Redo = 2, Delete = 4, Split = 8 };
    // (bar, operation bit, from the Delete key)
    using OperateHander = std::function<void(EditToolView* view, int operation, bool fromKey)>;

    explicit EditToolView(QWidget* parent = nullptr);
    ~EditToolView() override;

    int enableType() const { return m_enableType; }
    // Delete is enabled exactly with bit 4, Split exactly with bit 8; Undo
    // and Redo stay as they are.
    void setEnableType(int type);
    void itemAction(QAbstractButton* sender);
    // Undo and Redo as the undo history allows now.
    void undoStatusChange();

    void setOperateHander(OperateHander hander) { m_operateHander = std::move(hander); }
    const OperateHander& operateHander() const { return m_operateHander; }

    // In operation order: Undo, Redo, Delete, Split.
    const QList<QPushButton*>& buttons() const { return m_buttons; }

private:
    class DeleteKeyMonitor;

    void deleteKeyPressed();

    int m_enableType = 0;
    QList<QPushButton*> m_buttons;
    OperateHander m_operateHander;
    platform::ObserverToken m_undoObserver;
    DeleteKeyMonitor* m_keyMonitor = nullptr;
};

} // namespace app
