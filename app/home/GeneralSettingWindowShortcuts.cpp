#include "app/home/GeneralSettingWindow.h"

#include "ui_GeneralSettingShortcutsPage.h"
#include "ui_GeneralSettingWindow.h"

namespace app {

void GeneralSettingWindow::loadShortCutsSettingViews()
{
    m_shortcutsPage->setupUi(ui->shortCutSettingView);
}

} // namespace app
