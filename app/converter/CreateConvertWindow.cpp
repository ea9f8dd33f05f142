#include "app/converter/CreateConvertWindow.h"

#include "ui_CreateConvertWindow.h"

#include "app/base/VideoParams.h"
#include "app/editor/ParamsSheetLook.h"

#include <QCloseEvent>
#include <QPointer>

namespace app {

CreateConvertWindow* CreateConvertWindow::window()
{
    static QPointer<CreateConvertWindow> window;
    if (!window)
        window = new CreateConvertWindow();
    return window;
}

CreateConvertWindow::CreateConvertWindow() : ui(std::make_unique<Ui::CreateConvertWindow>())
{
    ui->setupUi(this);
}

CreateConvertWindow::~CreateConvertWindow() = default;

void CreateConvertWindow::updateWithVideoParams(const std::shared_ptr<VideoParams>& params)
{
    m_videoParams = params ? params->copy() : VideoParams::defaultParams();
}

void CreateConvertWindow::setIsCreateMode(bool createMode)
{
    m_isCreateMode = createMode;
}

void CreateConvertWindow::setOriginVideoSize(const QSizeF& size)
{
    m_originVideoSize = size;
}

void CreateConvertWindow::selectQuality(int) {}

void CreateConvertWindow::create()
{
    if (m_savehandle)
        m_savehandle(m_videoParams);
    dismiss();
}

void CreateConvertWindow::cancelCreate()
{
    dismiss();
}

void CreateConvertWindow::dismiss()
{
    if (m_disapperHandle)
        m_disapperHandle();
    m_isDismissing = true;
    close();
    m_isDismissing = false;
}

void CreateConvertWindow::closeEvent(QCloseEvent* event)
{
    CustomWindow::closeEvent(event);
    if (!m_isDismissing && m_disapperHandle)
        m_disapperHandle();
}

void CreateConvertWindow::mousePressEvent(QMouseEvent* event)
{
    CustomWindow::mousePressEvent(event);
}

platform::TouchBar& CreateConvertWindow::touchBar()
{
    if (!m_touchBar)
        m_touchBar = std::make_unique<platform::TouchBar>();
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> CreateConvertWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                   const QString&)
{
    return nullptr;
}

} // namespace app
