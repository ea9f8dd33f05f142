#pragma once

#include "app/core/MainMenu.h"
#include "app/core/MenuActions.h"
#include "app/core/MenuNeighbours.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>

#include <memory>

class QMenu;

namespace app {

// The parts of the menus that change: the recording guide entry (marked
// while a permission is missing), the recent projects and recently played
// files (at most ten each, mirrored into the status item), and the menu of
// screen-recording controls that exists while a screen recording runs.
//
// The submenus are rebuilt from scratch whenever "kProjectUpdateNotification"
// is posted (from any thread); the rebuild itself always runs on the main
// queue. Main thread only otherwise. Held by the application delegate; the
// menu, the neighbours and the actions must outlive it.
class AppMenus : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxRecentItems = 10;
    static inline const QString kWarningSign = QStringLiteral("⚠️");

    AppMenus(MainMenu& menu, std::shared_ptr<MenuNeighbours> neighbours, MenuActions& actions);
    ~AppMenus() override;

    // Once, at launch: the projects folder, the guide entry, the observer and
    // a first rebuild.
    void initMenus();
    // Rebuilds the submenus on the main queue; any thread.
    void reloadMenus();

    // The screen-recording menu (pause or resume, stop) while a screen
    // recording runs, else none. The caller owns it.
    std::unique_ptr<QMenu> applicationDockMenu();
    void pauseScreenRecord();
    void stopScreenRecord();
    void open_screen_record_guide();

private:
    void rebuildMenus();
    QAction* guideItem() const;

    MainMenu& m_menu;
    std::shared_ptr<MenuNeighbours> m_neighbours;
    MenuActions& m_actions;
    platform::ObserverToken m_projectUpdateObserver;
    // Lets queued rebuilds see that the menus are gone.
    std::shared_ptr<AppMenus*> m_life;
};

} // namespace app
