#include "app/core/EditorMenuBar.h"

#include "app/core/MainMenu.h"
#include "app/editor/EditWindow.h"
#include "app/editor/EditorMenuRules.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QWindow>

namespace app {

using platform::localized;

EditorMenuBar* EditorMenuBar::install(const MainMenu& menu, EditWindow& editor)
{
    auto* bar = new QMenuBar(&editor);
    auto* menuBar = new EditorMenuBar(editor, bar);
    menuBar->build(menu);
    editor.setMenuBar(bar);
    menuBar->validateItems();
    return menuBar;
}

EditorMenuBar::EditorMenuBar(EditWindow& editor, QMenuBar* bar) : QObject(bar), m_editor(&editor), m_bar(bar)
{
    connect(&editor, &EditWindow::menuStateChanged, this, &EditorMenuBar::validateItems);
    qApp->installEventFilter(this);
}

bool EditorMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // A press is offered as a shortcut override to its window before the
    // items' keys are matched: the rules run just in time.
    if (event->type() == QEvent::ShortcutOverride && m_editor && watched == static_cast<QObject*>(m_editor->windowHandle()))
        validateItems();
    return false;
}

void EditorMenuBar::build(const MainMenu& menu)
{
    using Rules = EditorMenuRules;
    const QList<QAction*> mainMenus = menu.menuBar() ? menu.menuBar()->actions() : QList<QAction*>();
    for (QAction* top : mainMenus) {
        QMenu* shared = top->menu();
        if (!shared)
            continue;
        if (shared == menu.fileMenu) {
            QMenu* file = ownMenu(shared->title());
            addSharedItems(file, shared);
            file->addSeparator();
            addItem(file, localized("Insert Video..."), Rules::kInsertVideo, {}, &EditWindow::file_insertVideo);
            addItem(file, localized("Insert Photo..."), Rules::kInsertPhoto, {}, &EditWindow::file_insertPhoto);
            addItem(file, localized("Insert Audio..."), Rules::kInsertAudio, {}, &EditWindow::file_insertAudio);
        } else if (shared == menu.editingMenu) {
            QMenu* edit = ownMenu(shared->title());
            addItem(edit, localized("Undo"), Rules::kUndo, QKeySequence::Undo, &EditWindow::file_UndoAction);
            addItem(edit, localized("Redo"), Rules::kRedo, QKeySequence::Redo, &EditWindow::file_RedoAction);
            edit->addSeparator();
            addItem(edit, localized("Cut"), Rules::kCut, QKeySequence::Cut, &EditWindow::file_CutAction);
            addItem(edit, localized("Copy"), Rules::kCopy, QKeySequence::Copy, &EditWindow::file_CopyAction);
            addItem(edit, localized("Paste"), Rules::kPaste, QKeySequence::Paste, &EditWindow::file_PasteAction);
            // No key of its own: the Delete key runs through the edit tool
            // bar, and also reaches the canvas's selected item.
            addItem(edit, localized("Delete"), Rules::kDelete, {}, &EditWindow::file_DeleteAction);
            edit->addSeparator();
            addItem(edit, localized("Split"), Rules::kSplit, QKeySequence(Qt::CTRL | Qt::Key_B), &EditWindow::file_clip);
            // The arrows alone move the canvas's selected item.
            addItem(edit, localized("Previous Frame"), Rules::kLastOneFrame, QKeySequence(Qt::CTRL | Qt::Key_Left),
                    &EditWindow::file_lastOneFrame);
            addItem(edit, localized("Next Frame"), Rules::kNextOneFrame, QKeySequence(Qt::CTRL | Qt::Key_Right),
                    &EditWindow::file_nextOneFrame);
            edit->addSeparator();
            addSharedItems(edit, shared);
            QMenu* annotation = ownMenu(localized("Annotation"));
            addItem(annotation, localized("Text"), Rules::kText, {}, &EditWindow::annotation_text);
            addItem(annotation, localized("Freehand"), Rules::kFreehand, {}, &EditWindow::annotation_freehand);
            addShapesMenu(annotation);
            addItem(annotation, localized("Insert Music"), Rules::kInsertMusic, {}, &EditWindow::annotation_insertMusic);
            addItem(annotation, localized("Add Voiceover"), Rules::kAddVoiceover, {},
                    &EditWindow::annotation_addVoiceover);
            QMenu* view = ownMenu(localized("View"));
            addItem(view, localized("Zoom"), Rules::kZoom, {}, &EditWindow::zoomAction);
            addItem(view, localized("Toggle Full Screen"), Rules::kToggleFullScreen, QKeySequence::FullScreen,
                    &EditWindow::toggleFullScreen);
        } else {
            m_bar->addMenu(shared);
        }
    }
}

QMenu* EditorMenuBar::ownMenu(const QString& title)
{
    QMenu* menu = m_bar->addMenu(title);
    connect(menu, &QMenu::aboutToShow, this, &EditorMenuBar::validateItems);
    return menu;
}

QAction* EditorMenuBar::addItem(QMenu* menu, const QString& title, const QString& action, const QKeySequence& key,
                                void (EditWindow::*perform)())
{
    QAction* item = menu->addAction(title);
    item->setObjectName(action);
    item->setShortcut(key);
    const QPointer<EditWindow> editor = m_editor;
    connect(item, &QAction::triggered, this, [editor, perform] {
        if (editor)
            (editor.data()->*perform)();
    });
    m_items.append(item);
    return item;
}

void EditorMenuBar::addShapesMenu(QMenu* annotation)
{
    QMenu* shapes = annotation->addMenu(localized("Shapes"));
    const struct
    {
        const char* title;
        ShapeTag tag;
    } kinds[] = {{"Square", Square}, {"Circle", Circle}, {"Arrow", Arrow}, {"Line", Line}};
    const QPointer<EditWindow> editor = m_editor;
    for (const auto& kind : kinds) {
        QAction* item = shapes->addAction(localized(kind.title));
        item->setObjectName(EditorMenuRules::kShapes);
        item->setData(int(kind.tag));
        connect(item, &QAction::triggered, this, [editor, item] {
            if (editor)
                editor->annotation_shapes(std::uint64_t(MainMenu::tag(item)));
        });
        m_items.append(item);
    }
}

void EditorMenuBar::addSharedItems(QMenu* to, const QMenu* from)
{
    to->addActions(from->actions());
}

void EditorMenuBar::validateItems()
{
    if (!m_editor)
        return;
    for (QAction* item : m_items) {
        if (item)
            item->setEnabled(m_editor->respondsToSelector(item->objectName()));
    }
}

} // namespace app
