#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace app {

// The main menu, shown in the home window's menu bar. It is built once; its
// items carry the name of their action as object name ("file_Open",
// "m_ScreenRecord"), so the menu actions find them, and an integer tag as
// data where other code looks an item up by tag. The recent-projects and
// recent-files submenus are filled by the menu actions.
//
// Main thread only. The menu bar belongs to this object until the home window
// takes it (takeMenuBar); the items stay reachable through the pointers
// below while the bar lives.
class MainMenu : public QObject
{
    Q_OBJECT

public:
    // The menu whose submenu receives the recording guide entry, and the
    // entry itself.
    static constexpr int kGuideMenuTag = 10;
    static constexpr int kGuideItemTag = 101;
    // Tags of the converter submenu: the output kind.
    enum ConvertTag { ConvertToGIF = 0, ConvertToMOV = 1, ConvertToMKV = 2, ConvertToMP4 = 3 };
    // Tags of the save-as submenu, which the front player window answers:
    // a GIF, an MP4 (saved, or converted when the file is kept already), an
    // MP4 made by the converter.
    enum SaveAsTag { SaveAsGIF = 0, SaveAsMP4 = 1, SaveAsConvertedMP4 = 2 };

    MainMenu();
    ~MainMenu() override;

    QMenuBar* menuBar() const { return m_menuBar; }
    // Hands the bar to its new owner (the home window).
    QMenuBar* takeMenuBar();

    // The item whose object name is `actionName`; with several (the
    // converter's), the first.
    QAction* action(const QString& actionName) const;
    // A top-level menu's item by tag.
    QAction* itemWithTag(int tag) const;
    static int tag(const QAction* action);

    QPointer<QAction> convertMenuItem;
    QPointer<QAction> pauseSeplineItem;
    QPointer<QAction> pauseMenuItem;
    QPointer<QAction> stopMenuItem;
    QPointer<QAction> saveMenuItem;
    QPointer<QAction> exportMenuItem;
    QPointer<QAction> filelistMenuItem;
    QPointer<QMenu> fileMenu;
    QPointer<QMenu> editingMenu; // the Edit menu itself
    QPointer<QMenu> editMenu;   // recent projects
    QPointer<QMenu> openMenu;   // recently opened files
    QPointer<QMenu> saveAsMenu; // enabled while a player window is open
    QPointer<QMenu> windowMenu; // the program's windows

private:
    QPointer<QMenuBar> m_menuBar;
    std::unique_ptr<QMenuBar> m_ownedBar;
};

} // namespace app
