// The status menu: its items and submenus, the lists fed into it and the
// commands its items send.
#include "app/home/SNStatusBar.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/home/GeneralSettingWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace app {

namespace {

using platform::localized;

QString statusItemTitle(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The item's submenu, made when it has none yet, emptied.
QMenu* clearedSubmenu(QAction* item, const QString& title)
{
    QMenu* submenu = item->menu();
    if (!submenu) {
        submenu = new QMenu(title);
        submenu->setToolTipsVisible(true);
        item->setMenu(submenu);
    }
    submenu->clear();
    return submenu;
}

int indexInSubmenu(const QAction* parentItem, const QAction* sender)
{
    if (!parentItem->menu() || !sender)
        return -1;
    return int(parentItem->menu()->actions().indexOf(const_cast<QAction*>(sender)));
}

} // namespace

QMenu* SNStatusBar::menu()
{
    if (!m_menu)
        buildMenu();
    return m_menu.get();
}

void SNStatusBar::buildMenu()
{
    m_menu = std::make_unique<QMenu>(QStringLiteral("MainMenu"));
    m_menu->setToolTipsVisible(true);
    QMenu* menu = m_menu.get();

    auto* newRecording = new QMenu(localized("New Dedudo Recording"), menu);
    newRecording->setToolTipsVisible(true);
    menu->addMenu(newRecording);
    m_srMenuItem = newRecording->addAction(localized("Record Computer Dedudo"), this, &SNStatusBar::screenRecordAction);
    m_crMenuItem = newRecording->addAction(localized("Record by Camera"), this, &SNStatusBar::cameraRecordAction);
    m_irMenuItem = newRecording->addAction(localized("Record iOS Dedudo"));
    // The submenu's own check, as each opening finds the desktop.
    connect(newRecording, &QMenu::aboutToShow, this,
            [this] { m_srMenuItem->setEnabled(canRecordScreen()); });
    m_arMenuItem = menu->addAction(localized("New Audio Recording"), this, &SNStatusBar::audioRecordAction);
    menu->addSeparator();

    m_openItem = menu->addAction(localized("Open File"), this, [this] {
        if (m_menuActions.openFile)
            m_menuActions.openFile();
    });
    m_openItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    m_openRecentItem = menu->addAction(localized("Open Recent"));
    menu->addSeparator();

    m_editItem = menu->addAction(localized("Edit Video"), this, &SNStatusBar::editAction);
    m_editRecentItem = menu->addAction(localized("Recently Edited Files"));
    menu->addSeparator();

    m_convertItem = menu->addAction(localized("Convert Videos"), this, [this] {
        if (m_menuActions.convert)
            m_menuActions.convert();
    });
    m_convertItem->setCheckable(true);
    menu->addSeparator();

    m_showMainItem = menu->addAction(localized("Show Vidlark Dedudo"), this, &SNStatusBar::showMainWindow);
    m_showMainItem->setCheckable(true);
    m_prefrenceItem = menu->addAction(localized("Preferences..."), this, &SNStatusBar::prefrenceAction);
    menu->addSeparator();
    m_quitItem = menu->addAction(localized("Quit %1").arg(platform::Bundle::mainBundle().displayName()), this,
                                 &SNStatusBar::exit);

    setProjects(m_projects);
    setFiles(m_files);
    fillDeviceMenu();
}

void SNStatusBar::setProjects(const QStringList& projects)
{
    m_projects = projects;
    if (!m_menu)
        return;
    QMenu* submenu = clearedSubmenu(m_editRecentItem, {});
    for (const QString& path : projects) {
        QAction* item = submenu->addAction(statusItemTitle(path));
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, item] { ri_editItemAction(item); });
    }
    if (projects.isEmpty())
        return;
    submenu->addSeparator();
    submenu->addAction(localized("Clear Menu"), this, [this] {
        if (m_menuActions.clearRecentProjects)
            m_menuActions.clearRecentProjects();
    });
}

void SNStatusBar::setFiles(const QStringList& files)
{
    m_files = files;
    if (!m_menu)
        return;
    QMenu* submenu = clearedSubmenu(m_openRecentItem, {});
    for (qsizetype index = 0; index < files.size(); ++index) {
        QAction* item = submenu->addAction(statusItemTitle(files[index]));
        item->setData(files[index]);
        item->setProperty("tag", int(index));
        connect(item, &QAction::triggered, this, [this, item] {
            if (m_menuActions.openRecent)
                m_menuActions.openRecent(item);
        });
    }
    if (files.isEmpty())
        return;
    submenu->addSeparator();
    submenu->addAction(localized("Clear Menu"), this, [this] {
        if (m_menuActions.clearRecentFiles)
            m_menuActions.clearRecentFiles();
    });
}

void SNStatusBar::setIOSDevices(const QList<CaptureDevices::Device>& devices)
{
    m_iOSDevices = devices;
    if (!m_menu)
        return;
    fillDeviceMenu();
    applyEnabledStates();
}

void SNStatusBar::fillDeviceMenu()
{
    QMenu* submenu = clearedSubmenu(m_irMenuItem, {});
    QStringList titles;
    for (const CaptureDevices::Device& device : m_iOSDevices)
        titles << QStringLiteral("[USB]") + (device ? device->localizedName() : QString());
    // The senders as they are now; a click reads the list again.
    for (const std::shared_ptr<AirDevice>& sender : OMAirplayManager::manager()->connectClients())
        titles << QStringLiteral("[WiFi]") + sender->name();
    for (const QString& title : titles) {
        QAction* item = submenu->addAction(title);
        connect(item, &QAction::triggered, this, [this, item] { iOSRecordAction(item); });
    }
}

void SNStatusBar::setMainWindowHide(bool hide)
{
    menu();
    m_showMainItem->setChecked(!hide);
    m_showMainItem->setText(localized(QStringLiteral("%1 %2").arg(localized(hide ? "Open" : "Hide"),
                                                                  platform::Bundle::mainBundle().displayName())));
}

bool SNStatusBar::mainWindowHide() const
{
    return !m_showMainItem || !m_showMainItem->isChecked();
}

void SNStatusBar::setShowConvertWindow(bool show)
{
    menu();
    m_convertItem->setChecked(show);
}

bool SNStatusBar::showConvertWindow() const
{
    return m_convertItem && m_convertItem->isChecked();
}

void SNStatusBar::applyEnabledStates()
{
    menu();
    const int type = m_recordtype;
    m_quitItem->setEnabled(type == 0);
    m_srMenuItem->setEnabled(!(type & 1));
    m_crMenuItem->setEnabled(!(type & 2));
    m_irMenuItem->setEnabled(!(type & 4) &&
                             (!m_iOSDevices.isEmpty() || !OMAirplayManager::manager()->connectClients().isEmpty()));
    m_arMenuItem->setEnabled(!(type & 8));
}

void SNStatusBar::send(int kind, int action, const QVariant& object)
{
    if (m_hander)
        m_hander(kind, action, object);
}

void SNStatusBar::activateApplication()
{
    QWidget* window = QApplication::activeWindow();
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

void SNStatusBar::screenRecordAction()
{
    activateApplication();
    send(1, 0);
}

void SNStatusBar::cameraRecordAction()
{
    activateApplication();
    send(2, 0);
}

void SNStatusBar::audioRecordAction()
{
    activateApplication();
    send(8, 0);
}

void SNStatusBar::iOSRecordAction(QAction* sender)
{
    activateApplication();
    const int index = indexInSubmenu(m_irMenuItem, sender);
    const QList<std::shared_ptr<AirDevice>>& senders = OMAirplayManager::manager()->connectClients();
    if (index >= 0 && index < m_iOSDevices.size()) {
        send(4, 0, QVariant::fromValue(m_iOSDevices[index]));
    } else if (index >= m_iOSDevices.size() && index - m_iOSDevices.size() < senders.size()) {
        send(4, 0, QVariant::fromValue(senders[index - m_iOSDevices.size()]));
    } else {
        // The device or sender has gone since the submenu was built: show the
        // list as it is.
        fillDeviceMenu();
    }
}

void SNStatusBar::editAction()
{
    activateApplication();
    send(0, 3);
}

void SNStatusBar::ri_editItemAction(QAction* sender)
{
    activateApplication();
    const int index = indexInSubmenu(m_editRecentItem, sender);
    if (index < 0 || index >= m_projects.size())
        return;
    send(0, 3, m_projects[index]);
}

void SNStatusBar::showMainWindow()
{
    activateApplication();
    if (m_windowHander)
        m_windowHander(mainWindowHide());
}

void SNStatusBar::prefrenceAction()
{
    // In front, leaving the keyboard where it is; other ways in still activate it.
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    const bool showsWithoutActivating = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->raise();
    window->setAttribute(Qt::WA_ShowWithoutActivating, showsWithoutActivating);
}

void SNStatusBar::exit()
{
    if (m_menuActions.terminate)
        m_menuActions.terminate();
}

} // namespace app
