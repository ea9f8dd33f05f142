#include "app/home/GeneralSettingWindow.h"

#include "ui_GeneralSettingGeneralPage.h"
#include "ui_GeneralSettingWindow.h"

namespace app {

void GeneralSettingWindow::loadGeneralSettingViews()
{
    m_generalPage->setupUi(ui->generalSettingView);
}

} // namespace app
