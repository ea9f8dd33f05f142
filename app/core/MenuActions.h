#pragma once

#include "app/core/MainMenu.h"
#include "app/core/MenuNeighbours.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace app {

// The actions of the main menu's items. Each item carries the name of its
// action as object name; connectItem wires an item to the action of that
// name, so items made later (the recent entries) are wired the same way.
// Most actions first bring the program forward, then work through the home
// controller, the editor, the converter or the players.
//
// Recent entries carry their project folder or file path as data; the
// actions use that path, so an entry never opens something else after the
// lists have changed.
//
// Main thread only. Held by the application delegate; the menu, the
// neighbours and the home window accessor must outlive it.
class MenuActions : public QObject
{
    Q_OBJECT

public:
    static inline const QString kProjectUpdateNotification = QStringLiteral("kProjectUpdateNotification");
    static inline const QString kSupportAddress = QStringLiteral("support@vidlark.com");
    static inline const QString kWebSite = QStringLiteral("https://www.vidlark.com/");

    MenuActions(MainMenu& menu, std::shared_ptr<MenuNeighbours> neighbours,
                std::function<QWidget*()> homeWindow);
    ~MenuActions() override;

    // Wires every item of the main menu that names an action.
    void connectMenu();
    // Wires one item by its object name; false when no action has that name.
    bool connectItem(QAction* item);

    void m_ScreenRecord();
    void m_CameraRecord();
    void m_AudioRecord();
    void m_iOSRecord();
    void file_openFileList();
    void editAction();
    void editItemAction(QAction* sender);
    void clearAllProjectAction();
    // Edit > Save: the current editor saves its project.
    void saveAction();
    // Edit > Export...: the current editor's Export command.
    void exportAction();
    void convertAction();
    void file_Open();
    void file_OpenRecent(QAction* sender);
    void file_clearAll();
    void file_converter(QAction* sender);
    // The save-as command: the player in front exports or hands on its file
    // by the item's tag; nothing without a player.
    void file_saveAsAction(QAction* sender);
    void prefrenceAction();
    void helpAction();
    void restoreAction();
    void rate();
    void reportABug();
    void proposeANewFeature();
    void generalQuestions();
    void mailTo(const QString& recipient, const QString& title);
    void faqAction();
    void visitHomeAction();
    void moreAction();

    // The subject of a support e-mail about `topic` ("Report a Bug").
    static QString supportMailSubject(const QString& topic);
    // The page where users review the program.
    static QUrl reviewPageURL();
    // A new mail to `recipient` with the subject `title`.
    static QUrl mailURL(const QString& recipient, const QString& title);

private:
    void postProjectUpdate();
    void miniaturizeHome();
    void openChosenFileInConverter(int tag, const QString& path);
    void enableSaveAsItems();

    MainMenu& m_menu;
    std::shared_ptr<MenuNeighbours> m_neighbours;
    std::function<QWidget*()> m_homeWindow;
    platform::ObserverToken m_playersObserver;
};

} // namespace app
