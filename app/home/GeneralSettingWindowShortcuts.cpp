#include "app/home/GeneralSettingWindow.h"

#include "ui_GeneralSettingShortcutsPage.h"
#include "ui_GeneralSettingWindow.h"

namespace app {

void GeneralSettingWindow::loadShortCutsSettingViews()
{
    m_shortcutsPage->setupUi(ui->shortCutSettingView);
}

void GeneralSettingWindow::setIsModifyStopShortCut(bool modify)
{
    m_isModifyStopShortCut = modify;
}

void GeneralSettingWindow::setIsModifyPausingShortCut(bool modify)
{
    m_isModifyPausingShortCut = modify;
}

bool GeneralSettingWindow::handleKeyDown(QKeyEvent*)
{
    return false;
}

} // namespace app
