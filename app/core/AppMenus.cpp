#include "app/core/AppMenus.h"

#include "app/home/RecordingMenuItems.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserFolders.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace app {

using platform::localized;

namespace {

QString lastPathComponent(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

} // namespace

AppMenus::AppMenus(MainMenu& menu, std::shared_ptr<MenuNeighbours> neighbours, MenuActions& actions)
    : m_menu(menu), m_neighbours(std::move(neighbours)), m_actions(actions),
      m_life(std::make_shared<AppMenus*>(this))
{}

AppMenus::~AppMenus() = default;

void AppMenus::initMenus()
{
    m_neighbours->setProjectDirectory(
        platform::resolveUserPath(QStringLiteral("~/Movies/Vidlark Dedudo/Dedudo")));
    m_projectUpdateObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        MenuActions::kProjectUpdateNotification, nullptr,
        [this](const platform::Notification&) { reloadMenus(); });

    if (QAction* menuItem = m_menu.itemWithTag(MainMenu::kGuideMenuTag); menuItem && menuItem->menu()) {
        QMenu* submenu = menuItem->menu();
        QAction* first = submenu->actions().value(0);
        QAction* separator = submenu->insertSeparator(first);
        auto* guide = new QAction(localized("Dedudo Recording Guide"), submenu);
        guide->setObjectName(QStringLiteral("open_screen_record_guide"));
        guide->setData(int(MainMenu::kGuideItemTag));
        submenu->insertAction(separator, guide);
        connect(guide, &QAction::triggered, this, &AppMenus::open_screen_record_guide);
    }
    reloadMenus();
}

void AppMenus::reloadMenus()
{
    // The observer may run on any thread, and may outlive this object.
    std::weak_ptr<AppMenus*> life = m_life;
    platform::Dispatch::async([life] {
        if (const std::shared_ptr<AppMenus*> menus = life.lock())
            (*menus)->rebuildMenus();
    });
}

QAction* AppMenus::guideItem() const
{
    QAction* menuItem = m_menu.itemWithTag(MainMenu::kGuideMenuTag);
    if (!menuItem || !menuItem->menu())
        return nullptr;
    for (QAction* item : menuItem->menu()->actions()) {
        if (MainMenu::tag(item) == MainMenu::kGuideItemTag)
            return item;
    }
    return nullptr;
}

void AppMenus::rebuildMenus()
{
    if (QAction* guide = guideItem()) {
        // Camera, microphone, then screen: the first one missing marks it.
        const bool missing = !m_neighbours->checkAccessable(1) || !m_neighbours->checkAccessable(0) ||
                             !m_neighbours->checkAccessable(2);
        const QString title = localized("Dedudo Recording Guide");
        guide->setText(missing ? QStringLiteral("%1%2").arg(title, kWarningSign) : title);
    }

    QStringList listedProjects;
    if (m_menu.editMenu) {
        m_menu.editMenu->clear();
        for (const QString& path : m_neighbours->projectPaths().mid(0, kMaxRecentItems)) {
            QAction* item = m_menu.editMenu->addAction(lastPathComponent(path));
            item->setObjectName(QStringLiteral("editItemAction"));
            item->setData(path);
            m_actions.connectItem(item);
            listedProjects << path;
        }
        if (!listedProjects.isEmpty()) {
            m_menu.editMenu->addSeparator();
            QAction* clear = m_menu.editMenu->addAction(localized("Clear Menu"));
            clear->setObjectName(QStringLiteral("clearAllProjectAction"));
            m_actions.connectItem(clear);
        }
    }
    m_neighbours->setStatusProjects(listedProjects);

    QStringList listedFiles;
    if (m_menu.openMenu) {
        m_menu.openMenu->clear();
        for (const QString& path : m_neighbours->cacheFiles().mid(0, kMaxRecentItems)) {
            QAction* item = m_menu.openMenu->addAction(lastPathComponent(path));
            item->setObjectName(QStringLiteral("file_OpenRecent"));
            item->setData(path);
            m_actions.connectItem(item);
            listedFiles << path;
        }
        if (!listedFiles.isEmpty()) {
            m_menu.openMenu->addSeparator();
            QAction* clear = m_menu.openMenu->addAction(localized("Clear Menu"));
            clear->setObjectName(QStringLiteral("file_clearAll"));
            m_actions.connectItem(clear);
        }
    }
    m_neighbours->setStatusFiles(listedFiles);
}

std::unique_ptr<QMenu> AppMenus::applicationDockMenu()
{
    if ((m_neighbours->statusRecordType() & 1) == 0)
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    const bool enabled = m_neighbours->pauseControlEnabled();
    QAction* pause = menu->addAction(RecordingMenuItems::pauseTitle(m_neighbours->screenPausing()));
    pause->setEnabled(enabled);
    connect(pause, &QAction::triggered, this, &AppMenus::pauseScreenRecord);
    QAction* stop = menu->addAction(localized("Stop Dedudo Recording"));
    stop->setEnabled(enabled);
    connect(stop, &QAction::triggered, this, &AppMenus::stopScreenRecord);
    return menu;
}

void AppMenus::pauseScreenRecord()
{
    m_neighbours->pauseScreenRecording();
}

void AppMenus::stopScreenRecord()
{
    m_neighbours->stopScreenRecording();
}

void AppMenus::open_screen_record_guide()
{
    m_neighbours->showRecordingGuide();
}

} // namespace app
