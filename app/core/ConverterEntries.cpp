#include "app/core/ConverterEntries.h"

#include "app/converter/ConvertWindow.h"
#include "app/converter/ConverterHandOffs.h"
#include "app/core/AppDelegate.h"
#include "app/core/MainMenu.h"
#include "app/home/SNStatusBar.h"
#include "app/library/PlayerHandOffs.h"
#include "app/ui/WindowPresentation.h"

#include <QAction>
#include <QPointer>

namespace app {

void ConverterEntries::install(MainMenu& menu)
{
    ConverterHandOffs& handOffs = ConverterHandOffs::shared();
    handOffs.setShowConvertWindow = [](bool show) {
        SNStatusBar::statusBar()->setShowConvertWindow(show);
    };
    handOffs.setConvertMenuItemState = [item = QPointer<QAction>(menu.convertMenuItem)](bool on) {
        if (item)
            item->setChecked(on);
    };
    handOffs.mainWindow = []() -> QWidget* {
        const AppDelegate* delegate = AppDelegate::sharedDelegate();
        return delegate ? delegate->window() : nullptr;
    };
    handOffs.miniaturizeMainWindow = [] {
        if (QWidget* home = ConverterHandOffs::shared().mainWindow())
            home->showMinimized();
    };
    PlayerHandOffs::shared().openInConverter = [](const QString& path, const QString& outputFileType) {
        convertFile(path, outputFileType);
    };
}

void ConverterEntries::showConverter()
{
    ConvertWindow* window = ConvertWindow::window();
    window->setIsVisible(true);
    WindowPresentation::deminiaturize(window);
    window->raise();
    window->activateWindow();
}

void ConverterEntries::convertFile(const QString& path, const QString& outputFileType)
{
    showConverter();
    ConvertWindow* window = ConvertWindow::window();
    if (outputFileType.isEmpty())
        window->addConvertTaskWithFilePath(path);
    else
        window->addConvertTaskWithFilePath(path, outputFileType);
}

} // namespace app
