// The screen recorder's camera picture-in-picture: the cameras and their
// menu, the switch, the camera window over the area with its mirror button,
// the render rectangle a window recording draws the camera at, and the
// one-time tip beside the camera window.

#include "app/recorders/ScreenRecorderWindow.h"

#include "ui_ScreenRecorderSettingPanel.h"

#include "app/base/SNAnalytics.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/CameraPlacementRules.h"
#include "app/recorders/PIPOperateAlertWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/PopMenuEntry.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/ZTMoveWindow.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/ActivationPolicy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace app {

namespace {

using platform::ActivationPolicy;

// What the camera button's icon, arrow and paddings leave for the name.
constexpr int kCameraButtonChrome = 56;

// Devices are listed afresh each time: a camera is known by its id.
bool sameCamera(const ScreenRecorderWindow::CameraDevice& a, const ScreenRecorderWindow::CameraDevice& b)
{
    return a && b && a->uniqueID() == b->uniqueID();
}

QIcon pipSwitchIcon(bool on)
{
    return UiImages::icon(on ? QStringLiteral("btn_switch_on.pdf") : QStringLiteral("btn_switch_off.pdf"));
}

} // namespace

// Set-up --------------------------------------------------------------------------------------------

void ScreenRecorderWindow::setUpCameraControls()
{
    QPushButton* pipSwitch = panelUi->pipOpenBtn;
    pipSwitch->setToolTip(platform::localized("Picture in Picture Mode"));
    setLayer(pipSwitch, Layer{QColor(Qt::transparent), 0, 0, {}});
    pipSwitch->setIconSize(pipSwitch->size());
    pipSwitch->setIcon(pipSwitchIcon(false));

    QPushButton* selector = panelUi->cameraSelectBtn;
    setLayer(selector, Layer{HexColors::hex("#2D2C33"), 4, 0.5, HexColors::hex("#1A1A1A")});
    setTextColor(selector, Qt::white);
    setExtraStyleRules(selector, QStringLiteral("text-align:left; padding-left:8px; padding-right:20px;"));
    selector->setIcon(UiImages::icon(QStringLiteral("record_ic_camera")));
    panelUi->cameraSelectIV->setPixmap(UiImages::pixmap(QStringLiteral("popview_arrow"), QSize(12, 12)));

    QPointer<ScreenRecorderWindow> self(this);
    m_cameraSelectPop = PopMenu::menu();
    m_cameraSelectPop->setComplention([self](PopMenuWindow*, qint64, const std::optional<QString>&) {
        if (self)
            self->cameraMenuChosen();
    });
    m_cameraSelectPop->setHiddenHander([self](PopMenuWindow*) {
        if (!self)
            return;
        setAlphaValue(self->panelUi->cameraSelectIV, 1.0);
        setAlphaValue(self->panelUi->cameraSelectBtn, 1.0);
    });

    m_preWindow = std::make_unique<ZTMoveWindow>();
    setWindowLevel(m_preWindow.get(), kMainMenuWindowLevel);
    // The preview fills the camera window's content and follows its size.
    auto* fill = new QHBoxLayout(m_preWindow->contentCV());
    fill->setContentsMargins(0, 0, 0, 0);
    m_previewView = new CapturePreviewView(m_preWindow->contentCV());
    fill->addWidget(m_previewView);
    m_preWindow->hide();
    m_preWindow->setMoveHander([self](ZTMoveWindow* camera, const QRectF&) {
        if (self && self->isRecording() && camera->isVisible())
            self->m_recorder->setRenderRect(self->cameraRenderRect());
    });

    connect(pipSwitch, &QPushButton::clicked, this, &ScreenRecorderWindow::swichPIPAction);
    connect(selector, &QPushButton::clicked, this, &ScreenRecorderWindow::cameraSelectAction);
    connect(m_preWindow->transformBtn(), &QPushButton::clicked, this,
            &ScreenRecorderWindow::transformBtnClick);
}

QPushButton* ScreenRecorderWindow::pipOpenBtn() const
{
    return panelUi->pipOpenBtn;
}
QPushButton* ScreenRecorderWindow::cameraSelectBtn() const
{
    return panelUi->cameraSelectBtn;
}

// Cameras and their menu --------------------------------------------------------------------------

void ScreenRecorderWindow::setCameraDevices(const QList<CameraDevice>& devices)
{
    m_cameraDevices = devices;
    panelUi->cameraSelectBtn->setEnabled(!devices.isEmpty());
    const bool listed = std::any_of(devices.begin(), devices.end(), [this](const CameraDevice& device) {
        return sameCamera(device, m_cameraDevice);
    });
    if (listed)
        updateCameraMenu();
    else
        setCameraDevice(ScreenRecorder::defaultVideoDevice());
    updatePipSwitchForCropRect(cropRect());
}

void ScreenRecorderWindow::setCameraDevice(const CameraDevice& device)
{
    m_cameraDevice = device ? device : ScreenRecorder::defaultVideoDevice();
    updateCameraMenu();
    if (!m_isPipOpen)
        return;
    // The preview starts again with the new camera.
    stopPreview();
    setIsPipOpen(m_cameraDevice != nullptr);
}

void ScreenRecorderWindow::updateCameraMenu()
{
    if (!m_cameraSelectPop)
        return;
    PopMenuEntryList items;
    for (const CameraDevice& camera : m_cameraDevices)
        items.append(
            PopMenuItems::itemForTitle(camera->localizedName(), sameCamera(camera, m_cameraDevice), false));
    m_cameraSelectPop->setItems(items);
    // The name in full in the tooltip, shortened to fit on the button.
    QPushButton* selector = panelUi->cameraSelectBtn;
    const QString name = m_cameraDevice ? m_cameraDevice->localizedName() : QString();
    selector->setToolTip(name);
    selector->setText(
        selector->fontMetrics().elidedText(name, Qt::ElideRight, selector->width() - kCameraButtonChrome));
}

void ScreenRecorderWindow::cameraMenuChosen()
{
    m_cameraSelectPop->hidden();
    setAlphaValue(panelUi->cameraSelectIV, 1.0);
    setAlphaValue(panelUi->cameraSelectBtn, 1.0);
    // A camera that has left the list since the menu was built is ignored.
    const quint64 index = m_cameraSelectPop->indexOfSelectedForGroup(0);
    if (index < quint64(m_cameraDevices.size()))
        setCameraDevice(m_cameraDevices.at(qsizetype(index)));
}

void ScreenRecorderWindow::cameraSelectAction()
{
    m_audioDeviceSelectPopMenu->hidden();
    m_sizeSelectPop->hidden();
    hideAdvice();
    if (m_cameraSelectPop->isVisible()) {
        m_cameraSelectPop->hidden();
        setAlphaValue(panelUi->cameraSelectIV, 1.0);
        setAlphaValue(panelUi->cameraSelectBtn, 1.0);
        return;
    }
    m_cameraSelectPop->showInView(panelUi->cameraSelectBtn);
    setAlphaValue(panelUi->cameraSelectIV, 0.5);
    setAlphaValue(panelUi->cameraSelectBtn, 0.5);
}

void ScreenRecorderWindow::hideCameraMenu()
{
    if (m_cameraSelectPop)
        m_cameraSelectPop->hidden();
}

// The switch ---------------------------------------------------------------------------------------

void ScreenRecorderWindow::swichPIPAction()
{
    hideAdvice();
    setIsPipOpen(!m_isPipOpen);
    setAppActivation();
}

void ScreenRecorderWindow::setAppActivation()
{
    if (!m_isPipOpen) {
        defaultAppActivation();
        return;
    }
    // The camera window floats over other programs' windows.
    ActivationPolicy::setCanHide(false);
    ActivationPolicy::setActivationPolicy(ActivationPolicy::Accessory);
}

void ScreenRecorderWindow::defaultAppActivation()
{
    ActivationPolicy::setCanHide(true);
    ActivationPolicy::setActivationPolicy(ActivationPolicy::Regular);
}

void ScreenRecorderWindow::setIsPipOpen(bool open)
{
    m_isPipOpen = open;
    panelUi->pipOpenBtn->setIcon(pipSwitchIcon(open));
    if (open && m_settingWindow->isVisible()) {
        startPreview();
        return;
    }
    stopPreview();
    if (PIPOperateAlertWindow* tip = PIPOperateAlertWindow::sharedWindow())
        tip->hidden();
}

void ScreenRecorderWindow::updatePipSwitchForCropRect(const QRectF& rect)
{
    const CameraPlacementRules::Switch state = CameraPlacementRules::switchFor(
        !m_cameraDevices.isEmpty(), rect.size(), displayScaleFactor(), m_isPipOpen);
    QPushButton* pipSwitch = panelUi->pipOpenBtn;
    pipSwitch->setEnabled(state.enabled);
    pipSwitch->setToolTip(state.toolTip);
    pipSwitch->setIcon(pipSwitchIcon(state.showsOn));
}

// The camera window ----------------------------------------------------------------------------------

void ScreenRecorderWindow::startPreview()
{
    if (!m_recorder)
        return;
    m_recorder->startCameraPreviewWithDevice(m_cameraDevice ? m_cameraDevice
                                                            : ScreenRecorder::defaultVideoDevice());
    showTransformBtn();
    m_previewView->setPreviewLayer(m_recorder->cp_previewLayer());

    ZTMoveWindow* camera = m_preWindow.get();
    const QRectF area = cropRectOnScreen();
    camera->setVisableRect(area);
    ChildWindows::addChildWindow(this, camera);
    if (const std::optional<QRectF> frame =
            CameraPlacementRules::initialFrame(ScreenRecorder::cp_VideoSize(), area))
        setWindowFrame(camera, *frame);
    camera->setVisible(
        CameraPlacementRules::showsCameraWindow(area.size(), m_isPipOpen, selectView()->didFinishPicker()));
    // The panel stays above the camera window.
    ChildWindows::removeChildWindow(this, m_settingWindow.get());
    ChildWindows::addChildWindow(this, m_settingWindow.get());

    // The tip shows itself once, and only on a single display. Attached
    // before it shows, it maps above the camera window.
    PIPOperateAlertWindow* tip = PIPOperateAlertWindow::window();
    ChildWindows::addChildWindow(camera, tip);
    tip->showAtPoint(windowFrame(camera).center());
}

void ScreenRecorderWindow::stopPreview()
{
    if (m_previewView)
        m_previewView->setPreviewLayer(nullptr);
    if (m_recorder)
        m_recorder->stopCameraPreview();
    if (m_preWindow)
        m_preWindow->hide();
}

void ScreenRecorderWindow::updateCameraInScreenFrameWithCropRect(const QRectF& rect)
{
    updatePipSwitchForCropRect(rect);
    ZTMoveWindow* camera = m_preWindow.get();
    const bool shows =
        CameraPlacementRules::showsCameraWindow(rect.size(), m_isPipOpen, selectView()->didFinishPicker());
    camera->setVisible(shows);
    if (!shows)
        return;
    const QRectF area = cropRectOnScreen();
    setWindowFrame(camera,
                   CameraPlacementRules::replacedFrame(area, camera->visableRect(), windowFrame(camera),
                                                       camera->minSize(), camera->maxSize()));
    camera->setVisableRect(area);
    if (isRecording())
        m_recorder->setRenderRect(cameraRenderRect());
}

QRectF ScreenRecorderWindow::cropRectOnScreen() const
{
    const QRectF window = windowFrame(this);
    return cropRect().translated(window.x(), window.y());
}

QRectF ScreenRecorderWindow::cameraRenderRect() const
{
    if (!m_preWindow || !m_preWindow->isVisible())
        return QRectF();
    const QRectF window = windowFrame(this);
    const QRectF camera = windowFrame(m_preWindow.get()).translated(-window.x(), -window.y());
    return CameraPlacementRules::renderRect(camera, selectView()->selectRect());
}

// Mirroring ----------------------------------------------------------------------------------------------

void ScreenRecorderWindow::transformBtnClick()
{
    setTransformState(!m_transformState);
    applyTransform();
}

void ScreenRecorderWindow::refreshTransformStatus()
{
    if (m_transformState)
        applyTransform();
}

void ScreenRecorderWindow::setTransformState(bool state)
{
    m_transformState = state;
    if (m_recorder)
        m_recorder->setVideoMirrored(state);
}

void ScreenRecorderWindow::applyTransform()
{
    m_previewView->setMirrored(m_transformState);
}

void ScreenRecorderWindow::showTransformBtn()
{
    const bool mirrors = m_recorder && m_recorder->supportsVideoMirroring();
    QPushButton* button = m_preWindow->transformBtn();
    button->show();
    setAlphaValue(button, mirrors ? 1.0 : 0.0);
    button->setEnabled(mirrors);
}

// Recording and tear-down ------------------------------------------------------------------------------

void ScreenRecorderWindow::hideTransformBtn()
{
    if (m_preWindow)
        m_preWindow->transformBtn()->hide();
}

void ScreenRecorderWindow::cameraRecordingStarts()
{
    hideTransformBtn();
    if (m_isPipOpen && m_settingWindow->isVisible())
        SNAnalytics::trackEvent(
            QStringLiteral("PMirror"),
            {{QStringLiteral("Status"), m_transformState ? QStringLiteral("on") : QStringLiteral("off")}});
}

void ScreenRecorderWindow::tearDownCamera()
{
    hideCameraMenu();
    m_cameraSelectPop.reset();
    stopPreview();
    if (m_preWindow)
        m_preWindow->close();
    if (ActivationPolicy::activationPolicy() == ActivationPolicy::Accessory)
        defaultAppActivation();
    if (PIPOperateAlertWindow* tip = PIPOperateAlertWindow::sharedWindow())
        tip->hidden();
}

} // namespace app
