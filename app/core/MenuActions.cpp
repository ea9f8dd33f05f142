#include "app/core/MenuActions.h"

#include "app/base/FileAccess.h"
#include "app/base/TextEncoding.h"
#include "app/library/PlayerWindowBase.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "engine/model/MachineInformation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QAction>
#include <QFileInfo>
#include <QMap>
#include <QWidget>

namespace app {

using platform::Dispatch;
using platform::localized;

namespace {

using Action = std::function<void(MenuActions&, QAction*)>;

// Every action an item may name.
const QMap<QString, Action>& actionsByName()
{
    static const QMap<QString, Action> actions{
        {"m_ScreenRecord",
         [](MenuActions& a, QAction*) {
             a.m_ScreenRecord();
         }},
        {"m_CameraRecord",
         [](MenuActions& a, QAction*) {
             a.m_CameraRecord();
         }},
        {"m_AudioRecord",
         [](MenuActions& a, QAction*) {
             a.m_AudioRecord();
         }},
        {"m_iOSRecord",
         [](MenuActions& a, QAction*) {
             a.m_iOSRecord();
         }},
        {"file_openFileList",
         [](MenuActions& a, QAction*) {
             a.file_openFileList();
         }},
        {"editAction",
         [](MenuActions& a, QAction*) {
             a.editAction();
         }},
        {"editItemAction",
         [](MenuActions& a, QAction* s) {
             a.editItemAction(s);
         }},
        {"clearAllProjectAction",
         [](MenuActions& a, QAction*) {
             a.clearAllProjectAction();
         }},
        {"saveAction",
         [](MenuActions& a, QAction*) {
             a.saveAction();
         }},
        {"exportAction",
         [](MenuActions& a, QAction*) {
             a.exportAction();
         }},
        {"convertAction",
         [](MenuActions& a, QAction*) {
             a.convertAction();
         }},
        {"file_Open",
         [](MenuActions& a, QAction*) {
             a.file_Open();
         }},
        {"file_OpenRecent",
         [](MenuActions& a, QAction* s) {
             a.file_OpenRecent(s);
         }},
        {"file_clearAll",
         [](MenuActions& a, QAction*) {
             a.file_clearAll();
         }},
        {"file_converter",
         [](MenuActions& a, QAction* s) {
             a.file_converter(s);
         }},
        {"file_saveAsAction",
         [](MenuActions& a, QAction* s) {
             a.file_saveAsAction(s);
         }},
        {"prefrenceAction",
         [](MenuActions& a, QAction*) {
             a.prefrenceAction();
         }},
        {"helpAction",
         [](MenuActions& a, QAction*) {
             a.helpAction();
         }},
        {"restoreAction",
         [](MenuActions& a, QAction*) {
             a.restoreAction();
         }},
        {"rate",
         [](MenuActions& a, QAction*) {
             a.rate();
         }},
        {"reportABug",
         [](MenuActions& a, QAction*) {
             a.reportABug();
         }},
        {"proposeANewFeature",
         [](MenuActions& a, QAction*) {
             a.proposeANewFeature();
         }},
        {"generalQuestions",
         [](MenuActions& a, QAction*) {
             a.generalQuestions();
         }},
        {"faqAction",
         [](MenuActions& a, QAction*) {
             a.faqAction();
         }},
        {"visitHomeAction",
         [](MenuActions& a, QAction*) {
             a.visitHomeAction();
         }},
        {"moreAction",
         [](MenuActions& a, QAction*) {
             a.moreAction();
         }},
    };
    return actions;
}

QString itemPath(const QAction* sender)
{
    return sender ? sender->data().toString() : QString();
}

} // namespace

MenuActions::MenuActions(MainMenu& menu, std::shared_ptr<MenuNeighbours> neighbours,
                         std::function<QWidget*()> homeWindow)
    : m_menu(menu), m_neighbours(std::move(neighbours)), m_homeWindow(std::move(homeWindow))
{}

MenuActions::~MenuActions() = default;

void MenuActions::connectMenu()
{
    if (!m_menu.menuBar())
        return;
    for (QAction* item : m_menu.menuBar()->findChildren<QAction*>())
        connectItem(item);
    // The save-as items work on a player window: usable while one is open.
    enableSaveAsItems();
    m_playersObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        PlayerWindowBase::kPlayWindowStatueUpdateNotificationKey, nullptr,
        [this](const auto&) { enableSaveAsItems(); });
}

void MenuActions::enableSaveAsItems()
{
    if (!m_menu.saveAsMenu)
        return;
    for (QAction* item : m_menu.saveAsMenu->actions())
        item->setEnabled(PlayerWindowBase::hasPlayWindow());
}

bool MenuActions::connectItem(QAction* item)
{
    const auto found = actionsByName().constFind(item->objectName());
    if (found == actionsByName().constEnd())
        return false;
    const QPointer<QAction> sender = item;
    connect(item, &QAction::triggered, this, [this, action = *found, sender] { action(*this, sender); });
    return true;
}

void MenuActions::postProjectUpdate()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kProjectUpdateNotification);
}

void MenuActions::miniaturizeHome()
{
    if (QWidget* home = m_homeWindow())
        home->showMinimized();
}

void MenuActions::m_ScreenRecord()
{
    m_neighbours->activateApplication();
    Dispatch::async([neighbours = m_neighbours] { neighbours->screenRecord(); });
}

void MenuActions::m_CameraRecord()
{
    m_neighbours->activateApplication();
    Dispatch::async([neighbours = m_neighbours] { neighbours->cameraRecord(); });
}

void MenuActions::m_AudioRecord()
{
    m_neighbours->activateApplication();
    Dispatch::after(0.3, [neighbours = m_neighbours] { neighbours->audioRecord(); });
}

void MenuActions::m_iOSRecord()
{
    m_neighbours->activateApplication();
    Dispatch::async([neighbours = m_neighbours] { neighbours->iOSRecord(); });
}

void MenuActions::file_openFileList()
{
    m_neighbours->activateApplication();
    Dispatch::async([neighbours = m_neighbours] { neighbours->openFilelistWindowWithRecodeType(0); });
}

void MenuActions::editAction()
{
    m_neighbours->activateApplication();
    if (m_neighbours->editorExists())
        m_neighbours->showEditor();
    else
        m_neighbours->openEditWindow();
}

void MenuActions::editItemAction(QAction* sender)
{
    m_neighbours->activateApplication();
    QWidget* home = m_homeWindow();
    const bool wasMiniaturized = home && home->isMinimized();
    miniaturizeHome();

    const QString path = itemPath(sender);
    if (path.isEmpty() || !m_neighbours->projectPaths().contains(path)) {
        // The entry is out of date: show the current list.
        postProjectUpdate();
        return;
    }
    const QPointer<MenuActions> self = this;
    m_neighbours->finishedCurrentEditForProject(path, [self, path, wasMiniaturized](bool finished) {
        if (!self || !finished)
            return;
        const QStringList media = self->m_neighbours->projectMediaFiles(path);
        const bool mediaLost =
            !media.isEmpty() && std::none_of(media.begin(), media.end(),
                                             [](const QString& file) { return QFileInfo::exists(file); });
        if (!mediaLost) {
            self->m_neighbours->openProjectInEditor(path);
            return;
        }
        Dispatch::after(0.3, [self, path, wasMiniaturized] {
            if (!self)
                return;
            const QVariantMap info{{kAlertWindowTitleKey, localized("Note")},
                                   {kAlertWindowSubTitleKey, localized("Video file lost, delete this file?")},
                                   {kAlertWindowCancelBtnKey, localized("NO")},
                                   {kAlertWindowConfirmBtnKey, localized("YES")}};
            self->m_neighbours->showAlert(info, [self, path, wasMiniaturized](qint64 code) {
                if (!self)
                    return;
                if (code == FileNotFoundWindow::ConfirmCode) {
                    self->m_neighbours->deleteProjectWithPath(path);
                    self->postProjectUpdate();
                }
                self->m_neighbours->closeEditorProject();
                if (!wasMiniaturized)
                    WindowPresentation::deminiaturize(self->m_homeWindow());
            });
        });
    });
}

void MenuActions::clearAllProjectAction()
{
    // Clearing the menu deletes the project folders, so the user confirms it
    // first, and the project in the editor is kept.
    const QVariantMap info{{kAlertWindowTitleKey, localized("Clear Menu")},
                           {kAlertWindowSubTitleKey,
                            localized("Delete all recent projects? Their project folders will be removed.")},
                           {kAlertWindowCancelBtnKey, localized("Cancel")},
                           {kAlertWindowConfirmBtnKey, localized("Delete")}};
    const QPointer<MenuActions> self = this;
    m_neighbours->showAlert(info, [self](qint64 code) {
        if (!self || code != FileNotFoundWindow::ConfirmCode)
            return;
        MenuNeighbours& neighbours = *self->m_neighbours;
        const bool editorOpen = neighbours.editorExists();
        const QString current =
            editorOpen ? QFileInfo(neighbours.currentProjectPath()).canonicalFilePath() : QString();
        for (const QString& path : neighbours.projectPaths()) {
            if (editorOpen && !current.isEmpty() && QFileInfo(path).canonicalFilePath() == current)
                continue;
            neighbours.deleteProjectWithPath(path);
        }
        self->postProjectUpdate();
    });
}

void MenuActions::saveAction()
{
    m_neighbours->saveEditorProject();
}

void MenuActions::exportAction()
{
    m_neighbours->exportEditorProject();
}

void MenuActions::convertAction()
{
    m_neighbours->activateApplication();
    miniaturizeHome();
    // The item is checkable: the menu has already turned its check over, so
    // it is on now exactly when it was off before.
    const bool wasOff = m_menu.convertMenuItem && m_menu.convertMenuItem->isChecked();
    Dispatch::after(0.3, [neighbours = m_neighbours, wasOff] {
        if (wasOff)
            neighbours->openConvertWindow();
        else
            neighbours->hideConverter();
    });
}

void MenuActions::file_Open()
{
    m_neighbours->activateApplication();
    const QPointer<MenuActions> self = this;
    m_neighbours->choosePlayableFile([self](const QString& path) {
        if (!self)
            return;
        const std::optional<bool> visible = self->m_neighbours->openPlayer(path);
        if (!visible)
            return;
        if (*visible) {
            self->miniaturizeHome();
            self->m_neighbours->saveCacheFile(path);
        }
        self->postProjectUpdate();
    });
}

void MenuActions::file_OpenRecent(QAction* sender)
{
    m_neighbours->activateApplication();
    const QString path = itemPath(sender);
    if (path.isEmpty() || !m_neighbours->cacheFiles().contains(path)) {
        postProjectUpdate();
        return;
    }
    if (!QFileInfo::exists(path) || !app::accessFilePath(path, true, {}))
        return;
    const std::optional<bool> visible = m_neighbours->openPlayer(path);
    if (!visible)
        return;
    if (*visible)
        miniaturizeHome();
    m_neighbours->saveCacheFile(path);
    postProjectUpdate();
}

void MenuActions::file_clearAll()
{
    m_neighbours->removeOpenRecentedList();
    postProjectUpdate();
}

void MenuActions::file_converter(QAction* sender)
{
    m_neighbours->activateApplication();
    const int tag = MainMenu::tag(sender);
    if (tag == MainMenu::ConvertToGIF) {
        m_neighbours->runQuickGifConversion();
        return;
    }
    if (m_menu.convertMenuItem)
        m_menu.convertMenuItem->setChecked(!m_menu.convertMenuItem->isChecked());
    QWidget* home = m_homeWindow();
    const bool asSheet = home && !home->isMinimized();
    const QPointer<MenuActions> self = this;
    m_neighbours->chooseVideoFile(asSheet ? home : nullptr, [self, tag, asSheet](const QString& path) {
        if (!self)
            return;
        if (!asSheet) {
            self->openChosenFileInConverter(tag, path);
            return;
        }
        Dispatch::after(0.3, [self, tag, path] {
            if (self)
                self->openChosenFileInConverter(tag, path);
        });
    });
}

void MenuActions::file_saveAsAction(QAction* sender)
{
    if (PlayerWindowBase* player = PlayerWindowBase::frontPlayer())
        player->file_saveAsAction(MainMenu::tag(sender));
}

void MenuActions::openChosenFileInConverter(int tag, const QString& path)
{
    switch (tag) {
    case MainMenu::ConvertToMOV:
        m_neighbours->addConvertTask(path, QStringLiteral("MOV"));
        m_neighbours->showConverter();
        break;
    case MainMenu::ConvertToMKV:
        m_neighbours->showConverter();
        m_neighbours->addConvertTask(path, QStringLiteral("MKV"));
        break;
    case MainMenu::ConvertToMP4:
        m_neighbours->showConverter();
        m_neighbours->addConvertTask(path, QStringLiteral("MP4"));
        break;
    default:
        break;
    }
}

void MenuActions::prefrenceAction()
{
    m_neighbours->showPreferences();
}

void MenuActions::helpAction()
{
    m_neighbours->activateApplication();
    m_neighbours->showHelp();
}

void MenuActions::restoreAction()
{
    m_neighbours->activateApplication();
}

void MenuActions::rate()
{
    m_neighbours->openURL(reviewPageURL());
    m_neighbours->rateDidTap();
}

void MenuActions::reportABug()
{
    mailTo(kSupportAddress, supportMailSubject(QStringLiteral("Report a Bug")));
    m_neighbours->rateCancel();
}

void MenuActions::proposeANewFeature()
{
    mailTo(kSupportAddress, supportMailSubject(QStringLiteral("Propose a New Feature")));
    m_neighbours->rateCancel();
}

void MenuActions::generalQuestions()
{
    mailTo(kSupportAddress, supportMailSubject(QStringLiteral("General Questions")));
    m_neighbours->rateCancel();
}

void MenuActions::mailTo(const QString& recipient, const QString& title)
{
    m_neighbours->openURL(mailURL(recipient, title));
}

QUrl MenuActions::reviewPageURL()
{
    return QUrl(kWebSite + QStringLiteral("vidlarkscreen/review"));
}

QUrl MenuActions::mailURL(const QString& recipient, const QString& title)
{
    return QUrl(QStringLiteral("mailto:%1?subject=%2").arg(recipient, app::URLEncode(title)),
                QUrl::StrictMode);
}

void MenuActions::faqAction()
{
    m_neighbours->openURL(QUrl(kWebSite + QStringLiteral("vidlarkscreen/help")));
}

void MenuActions::visitHomeAction()
{
    m_neighbours->openURL(QUrl(kWebSite + QStringLiteral("vidlarkscreen")));
}

void MenuActions::moreAction()
{
    m_neighbours->openURL(QUrl(localized("https://www.vidlark.com/")));
}

QString MenuActions::supportMailSubject(const QString& topic)
{
    const platform::Bundle& bundle = platform::Bundle::mainBundle();
    const QString model = engine::deviceModelIdentifier().remove(QChar(0));
    return QStringLiteral("%1%2 - %3(%4);%5;%6 - %7")
        .arg(bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString(),
             QStringLiteral("(DMG)"),
             bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString(),
             bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString(), topic, model,
             engine::systemProductVersion());
}

} // namespace app
