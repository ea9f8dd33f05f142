#include "app/home/GeneralSettingWindow.h"

#include "ui_GeneralSettingRecordingPage.h"
#include "ui_GeneralSettingWindow.h"

namespace app {

void GeneralSettingWindow::loadRecordSettingViews()
{
    m_recordingPage->setupUi(ui->recordSetSettingView);
}

} // namespace app
