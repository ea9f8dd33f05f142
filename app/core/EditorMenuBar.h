#pragma once

#include <QList>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace app {

class EditWindow;
class MainMenu;

// An editor window's own menu bar: the main menu's menus, with the editor's
// items added to File (inserting media) and Edit (undo, the clipboard,
// delete, split, frame steps), and two menus of its own, Annotation (the
// tools) and View (zoom). Each editor item carries its action's name as
// object name, triggers that action of the editor, and is enabled by the
// editor's rule for it whenever its menu opens, whenever the editor says
// its state changed and as a key press in the editor is matched against the
// items' keys, so a key works exactly when its item would.
//
// Main thread only. The bar and this object belong to the editor window;
// the main menu must outlive it.
class EditorMenuBar : public QObject
{
    Q_OBJECT

public:
    // Shape kinds of the Annotation menu's shape items (their tags).
    enum ShapeTag { Square = 0, Circle = 1, Arrow = 2, Line = 3 };

    // Gives the editor its bar.
    static EditorMenuBar* install(const MainMenu& menu, EditWindow& editor);

    QMenuBar* menuBar() const { return m_bar; }
    // The editor's own items, in menu order.
    const QList<QPointer<QAction>>& editorItems() const { return m_items; }
    // Every editor item enabled by its rule.
    void validateItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorMenuBar(EditWindow& editor, QMenuBar* bar);
    void build(const MainMenu& menu);
    // A menu of the editor's bar; its items are checked as it opens.
    QMenu* ownMenu(const QString& title);
    QAction* addItem(QMenu* menu, const QString& title, const QString& action, const QKeySequence& key,
                     void (EditWindow::*perform)());
    void addShapesMenu(QMenu* annotation);
    static void addSharedItems(QMenu* to, const QMenu* from);

    QPointer<EditWindow> m_editor;
    QPointer<QMenuBar> m_bar;
    QList<QPointer<QAction>> m_items;
};

} // namespace app
