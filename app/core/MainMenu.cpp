#include "app/core/MainMenu.h"

#include "platform/foundation/Localized.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace app {

using platform::localized;

namespace {

QAction* addItem(QMenu* menu, const QString& title, const char* actionName, const QKeySequence& shortcut = {},
                 int tag = 0)
{
    QAction* item = menu->addAction(title);
    item->setObjectName(QString::fromLatin1(actionName));
    item->setShortcut(shortcut);
    if (tag != 0)
        item->setData(tag);
    return item;
}

} // namespace

MainMenu::MainMenu() : m_ownedBar(std::make_unique<QMenuBar>())
{
    m_menuBar = m_ownedBar.get();

    QMenu* application = m_menuBar->addMenu(localized("Vidlark Dedudo"));
    addItem(application, localized("Preferences..."), "prefrenceAction", QKeySequence::Preferences);
    addItem(application, localized("Rate Vidlark Dedudo"), "rate");
    addItem(application, localized("Check for Updates..."), "updateApp");
    application->addSeparator();
    addItem(application, localized("Quit Vidlark Dedudo"), "terminate", QKeySequence::Quit);

    QMenu* file = m_menuBar->addMenu(localized("File"));
    fileMenu = file;
    // The recorder items carry the tags the home controller finds them by.
    addItem(file, localized("New Dedudo Recording"), "m_ScreenRecord", QKeySequence(Qt::CTRL | Qt::Key_N), 1);
    addItem(file, localized("New Camera Recording"), "m_CameraRecord", {}, 2);
    addItem(file, localized("New Audio Recording"), "m_AudioRecord", {}, 4);
    addItem(file, localized("New iOS Device Recording"), "m_iOSRecord", {}, 3);
    pauseSeplineItem = file->addSeparator();
    pauseMenuItem = addItem(file, localized("Pause Dedudo Recording"), "pauseScreenRecord");
    stopMenuItem = addItem(file, localized("Stop Dedudo Recording"), "stopScreenRecord");
    // Shown while a screen recording runs.
    for (QAction* item : {pauseSeplineItem.data(), pauseMenuItem.data(), stopMenuItem.data()})
        item->setVisible(false);
    file->addSeparator();
    addItem(file, localized("Open..."), "file_Open", QKeySequence::Open);
    openMenu = file->addMenu(localized("Open Recent"));
    filelistMenuItem = addItem(file, localized("Recordings"), "file_openFileList");
    file->addSeparator();
    // Sent to the player in front; the tags are the player's export kinds.
    saveAsMenu = file->addMenu(localized("Save As"));
    addItem(saveAsMenu, localized("Animated GIF..."), "file_saveAsAction", {}, SaveAsGIF);
    addItem(saveAsMenu, localized("MP4..."), "file_saveAsAction", {}, SaveAsMP4);
    addItem(saveAsMenu, localized("MP4 with the Converter..."), "file_saveAsAction", {}, SaveAsConvertedMP4);
    QMenu* convertTo = file->addMenu(localized("Convert To"));
    addItem(convertTo, localized("Animated GIF..."), "file_converter", {}, ConvertToGIF);
    addItem(convertTo, localized("MOV..."), "file_converter", {}, ConvertToMOV);
    addItem(convertTo, localized("MKV..."), "file_converter", {}, ConvertToMKV);
    addItem(convertTo, localized("MP4..."), "file_converter", {}, ConvertToMP4);

    QMenu* edit = m_menuBar->addMenu(localized("Edit"));
    editingMenu = edit;
    addItem(edit, localized("Video Editor"), "editAction", QKeySequence(Qt::CTRL | Qt::Key_E));
    editMenu = edit->addMenu(localized("Open Recent Project"));
    edit->addSeparator();
    saveMenuItem = addItem(edit, localized("Save"), "saveAction", QKeySequence::Save);
    exportMenuItem =
        addItem(edit, localized("Export..."), "exportAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The editor enables them while it shows a project.
    saveMenuItem->setEnabled(false);
    exportMenuItem->setEnabled(false);

    QMenu* tools = m_menuBar->addMenu(localized("Tools"));
    convertMenuItem = addItem(tools, localized("Video Converter"), "convertAction");
    convertMenuItem->setCheckable(true);

    windowMenu = m_menuBar->addMenu(localized("Window"));
    addItem(windowMenu, localized("Minimize"), "performMiniaturize", QKeySequence(Qt::CTRL | Qt::Key_M));
    addItem(windowMenu, localized("Bring All to Front"), "restoreAction");
    windowMenu->addSeparator();

    QMenu* help = m_menuBar->addMenu(localized("Help"));
    help->menuAction()->setData(int(kGuideMenuTag));
    addItem(help, localized("Vidlark Dedudo Help"), "helpAction", QKeySequence::HelpContents);
    addItem(help, localized("FAQ"), "faqAction");
    help->addSeparator();
    addItem(help, localized("Report a Bug"), "reportABug");
    addItem(help, localized("Propose a New Feature"), "proposeANewFeature");
    addItem(help, localized("General Questions"), "generalQuestions");
    help->addSeparator();
    addItem(help, localized("Visit Our Website"), "visitHomeAction");
    addItem(help, localized("More Apps"), "moreAction");
}

MainMenu::~MainMenu() = default;

QMenuBar* MainMenu::takeMenuBar()
{
    return m_ownedBar.release();
}

QAction* MainMenu::action(const QString& actionName) const
{
    if (!m_menuBar)
        return nullptr;
    const QList<QAction*> found = m_menuBar->findChildren<QAction*>(actionName);
    return found.isEmpty() ? nullptr : found.first();
}

QAction* MainMenu::itemWithTag(int tag) const
{
    if (!m_menuBar)
        return nullptr;
    for (QAction* item : m_menuBar->actions()) {
        if (MainMenu::tag(item) == tag)
            return item;
    }
    return nullptr;
}

int MainMenu::tag(const QAction* action)
{
    return action ? action->data().toInt() : 0;
}

} // namespace app
