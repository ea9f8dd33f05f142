// The device recorder window itself: its look, the device lists and the
// setting menu, device, quality and frame-rate changes, the window following
// the device's picture, the sound controls, the hiding bars, the touch bar
// and closing. The recording is in DeviceRecorderWindowRecording.cpp.

#include "app/recorders/DeviceRecorderWindow.h"

#include "ui_DeviceRecorderWindow.h"

#include "app/capture/CaptureDevices.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/ScreenRecorder.h"
#include "app/capture/XRAccessableTool.h"
#include "app/recorders/DeviceWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/PrivacySettingsOpener.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/TitleBar.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/media/CaptureInput.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace app {

namespace {

using platform::localized;
using platform::media::MediaType;

const char* const kWindowsMenuTitle = "Record iOS Device";

} // namespace

DeviceRecorderWindow* DeviceRecorderWindow::window()
{
    return new DeviceRecorderWindow;
}

DeviceRecorderWindow::DeviceRecorderWindow() : ui(std::make_unique<Ui::DeviceRecorderWindow>())
{
    ui->setupUi(this);
    m_frame = std::make_unique<RecorderWindowFrame>(this, RecorderFormControls::of(*ui));
    setUpWindow();
    m_frame->showInWindowsMenu(localized(kWindowsMenuTitle));
    loadSettingView();
    m_frame->hideBarsOnHover();
    m_frame->keepShape([this](QSize proposed) { return windowWillResize(proposed); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &DeviceRecorderWindow::applicationWillTerminate);
}

DeviceRecorderWindow::~DeviceRecorderWindow() = default;

// Set-up ----------------------------------------------------------------------------------

void DeviceRecorderWindow::setUpWindow()
{
    m_preview = RecorderWindowCapture::addPreview(ui->previewView);
    // The picture shows with its first format.
    m_preview->hide();

    m_endWait = new QTimer(this);
    m_endWait->setSingleShot(true);
    m_endWait->setInterval(kEndWaitMs);

    m_frame->connectActions({.record = [this] { recordAction(); },
                             .pause = [this] { pauseAction(); },
                             .setting = [this] { settingAction(); },
                             .volume = [this] { audioVolumeAction(); },
                             .fileList = [this] { showFilelistAction(); },
                             .preferences =
                                 [this] {
                                     systemPrefanceAction();
                                 }});
}

// The shown device's name, or "iOS Device" without one.
void DeviceRecorderWindow::showDeviceTitle()
{
    const QString name = m_videoDevice ? m_videoDevice->localizedName() : QString();
    m_frame->setTitle(localized("Record by %1").arg(name.isEmpty() ? localized("iOS Device") : name));
}

void DeviceRecorderWindow::loadSettingView()
{
    m_frame->observe(platform::media::kCaptureDeviceWasConnectedNotification, [this] { connectDevice(); });
    m_frame->observe(platform::media::kCaptureDeviceWasDisconnectedNotification,
                     [this] { disconnectDevice(); });
    m_frame->observe(platform::media::kCaptureInputPortFormatDescriptionDidChangeNotification,
                     [this] { formatDescriptionChange(); });

    ui->audioRecordTimeLbl->setEnabled(false);
    m_frame->setUpVolume([this](float volume) { applyVolume(volume); });
    setIsRecording(false);
    setIsPausing(false);
    updateTimeLine();

    m_audioDevices = allAudioDevices();
    m_videoDevices = allVideoDevices();
    updateSettingMenu();
    showDeviceTitle();
}

PopMenu* DeviceRecorderWindow::settingMenu() const
{
    return static_cast<PopMenu*>(m_frame->settingMenu());
}

// Devices and the setting menu ----------------------------------------------------------------

QList<DeviceRecorderWindow::Device> DeviceRecorderWindow::allVideoDevices()
{
    // A device known but unplugged is no choice.
    QList<Device> devices = CaptureDevices::devicesWithMediaType(MediaType::Muxed);
    devices.removeIf([](const Device& device) { return !device->isConnected(); });
    return devices;
}

QList<DeviceRecorderWindow::Device> DeviceRecorderWindow::allAudioDevices()
{
    return RecorderWindowCapture::withoutWirelessInputs(
               CaptureDevices::devicesWithMediaType(MediaType::Audio)) +
           allVideoDevices();
}

bool DeviceRecorderWindow::useHignQuality()
{
    return ScreenRecorder::useHignQuality();
}

void DeviceRecorderWindow::connectDevice()
{
    m_audioDevices = allAudioDevices();
    m_videoDevices = allVideoDevices();
    updateSettingMenu();
}

void DeviceRecorderWindow::disconnectDevice()
{
    // The window's device gone ends what it showed; a recording ends through
    // its own end, and the menu falls back to another device or none.
    if (m_videoDevice && CaptureDevices::indexOfDevice(allVideoDevices(), m_videoDevice) < 0)
        exit();
    connectDevice();
}

void DeviceRecorderWindow::updateSettingMenu()
{
    const Device muxed = CaptureDevices::defaultDeviceWithMediaType(MediaType::Muxed);
    if (!m_audioDevice || CaptureDevices::indexOfDevice(m_audioDevices, m_audioDevice) < 0 || !isVisible())
        setAudioDevice(muxed);
    if (!m_videoDevice || CaptureDevices::indexOfDevice(m_videoDevices, m_videoDevice) < 0 || !isVisible())
        setVideoDevice(muxed);

    if (!settingMenu())
        m_frame->setSettingMenu(PopMenu::menu(), [this](qint64 groupIndex) { menuChosen(groupIndex); });
    const qsizetype shown = CaptureDevices::indexOfDevice(m_videoDevices, m_videoDevice);
    DeviceWindowRules::MenuState state{RecorderWindowCapture::deviceNames(m_videoDevices),
                                       shown < 0 ? std::nullopt : std::optional<qsizetype>(shown),
                                       useHignQuality(), exportQuality(), selectFPS()};
    PopMenuEntryList entries = RecorderMenuGroups::entries(DeviceWindowRules::menuGroups(state));
    // While recording only the screen order may change; the lock lives in
    // the items, so the menu keeps it however often it is shown.
    if (m_menuLocked) {
        for (qsizetype group = 1; group < entries.size(); ++group) {
            for (const PopMenuEntryPtr& item : entries.at(group)->g_subItems().value_or(PopMenuEntryList()))
                item->setValue(kMenuItemEnabledKey, false);
        }
    }
    settingMenu()->setItems(entries);
    settingMenu()->setVisible(false);
}

void DeviceRecorderWindow::menuChosen(qint64 groupIndex)
{
    settingMenu()->setVisible(false);
    const std::optional<DeviceWindowRules::MenuGroup> group =
        DeviceWindowRules::menuGroupAt(groupIndex, useHignQuality());
    if (!group)
        return;
    const qsizetype index = qsizetype(settingMenu()->indexOfSelectedForGroup(quint64(groupIndex)));
    switch (*group) {
    case DeviceWindowRules::MenuGroup::Order:
        setWindowLevel(this, index == 0 ? kModalPanelWindowLevel : kNormalWindowLevel);
        return;
    case DeviceWindowRules::MenuGroup::Devices:
        // A device that left meanwhile is no choice.
        if (index < m_videoDevices.size())
            setVideoDevice(m_videoDevices.at(index));
        return;
    case DeviceWindowRules::MenuGroup::Quality:
        setExportQuality(int(index) + 1);
        return;
    case DeviceWindowRules::MenuGroup::FrameRate:
        setSelectFPS(DeviceWindowRules::frameRateTitles().value(index));
        return;
    }
}

void DeviceRecorderWindow::setMenuLocked(bool locked)
{
    m_menuLocked = locked;
    updateSettingMenu();
}

void DeviceRecorderWindow::settingAction()
{
    m_frame->toggleSettingMenu();
}

// Device, quality and frame-rate changes --------------------------------------------------------

void DeviceRecorderWindow::setVideoDevice(const Device& device)
{
    if (device && CaptureDevices::isSameDevice(device, m_videoDevice))
        return;
    m_videoDevice = device;
    showDeviceTitle();
    setDidConnect(m_didConnect);
    if (m_videoDevice)
        startSession(false);
}

void DeviceRecorderWindow::setAudioDevice(const Device& device)
{
    if (CaptureDevices::isSameDevice(device, m_audioDevice))
        return;
    m_audioDevice = device;
    setVolumeControlsEnabled(true);
}

void DeviceRecorderWindow::setVolumeControlsEnabled(bool live)
{
    m_frame->setVolumeControlsEnabled(live && m_audioDevice && !isRecording());
}

bool DeviceRecorderWindow::isLive() const
{
    return m_videoDevice && m_videoDevice->isConnected() && m_didConnect;
}

void DeviceRecorderWindow::setExportQuality(int quality)
{
    m_capture.setQuality(quality);
    updateSettingMenu();
}

void DeviceRecorderWindow::setDidConnect(bool connected)
{
    m_didConnect = connected;
    setVolumeControlsEnabled(isLive());
    m_frame->setRecordEnabled(isLive());
    ui->audioRecordTimeLbl->setEnabled(isLive());
}

void DeviceRecorderWindow::startSession(bool fromStart)
{
    QPointer<DeviceRecorderWindow> self(this);
    m_capture.startSession(m_videoDevice, Device(), [self, fromStart](bool started) {
        if (!self)
            return;
        self->resetSize();
        platform::Dispatch::after(kSessionAnswerDelay, [self, started, fromStart] {
            if (self)
                self->sessionAnswered(started, fromStart);
        });
    });
}

void DeviceRecorderWindow::sessionAnswered(bool started, bool fromStart)
{
    // A device chosen in the menu leaves the notice and the record button
    // to the picture's arrival.
    if (fromStart && !isRecording()) {
        setAlertShown(!started);
        m_frame->setRecordEnabled(started);
    }
    applyVolume(ui->volumePV->currentValue());
}

void DeviceRecorderWindow::applyVolume(float volume)
{
    if (m_audioDevice)
        m_capture.setVolume(volume);
}

void DeviceRecorderWindow::setAlertShown(bool shown)
{
    m_frame->setAlertShown(shown, DeviceWindowRules::kAlertMinimumSize);
}

// The window following the device ---------------------------------------------------------------

void DeviceRecorderWindow::resetSize()
{
    if (!m_capture)
        return;
    const QSize picture = recorder()->videoSize();
    if (picture == m_videoSize)
        return;
    m_videoSize = picture;
    if (picture.isEmpty())
        return;
    setDidConnect(true);
    QScreen* main = QGuiApplication::primaryScreen();
    if (!main)
        return;
    const QSize size = DeviceWindowRules::fittedSize(picture, main->availableGeometry().size());
    if (size.isEmpty())
        return;
    QScreen* screen = this->screen() ? this->screen() : main;
    m_frame->fitTo(DeviceWindowRules::fittedFrame(size, screen->availableGeometry()));
    m_frame->showInWindowsMenu(localized(kWindowsMenuTitle));
    m_frame->setRecordEnabled(recorder()->canStartRecord() && !m_capture.awaitingEnd());
}

void DeviceRecorderWindow::formatDescriptionChange()
{
    if (!m_capture || (recorder()->videoSize() == m_videoSize && m_preview->isVisible()))
        return;
    resetSize();
    // The turned picture shows once the window has settled on its shape.
    m_preview->hide();
    QPointer<DeviceRecorderWindow> self(this);
    platform::Dispatch::after(kTurnHideSeconds, [self] {
        if (self)
            self->m_preview->show();
    });
}

QSize DeviceRecorderWindow::windowWillResize(QSize proposed) const
{
    const QSize picture = m_videoDevice && m_capture ? recorder()->videoSize() : QSize();
    QScreen* main = QGuiApplication::primaryScreen();
    return DeviceWindowRules::resizedSize(proposed, ui->alertView->isVisible(), picture,
                                          main ? main->geometry().size() : proposed);
}

void DeviceRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    // A user's resize keeps the picture's shape: the height follows the width.
    m_frame->windowResized();
}

void DeviceRecorderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_frame->windowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
}

void DeviceRecorderWindow::layoutControls()
{
    m_frame->layOut();
}

// Sound -----------------------------------------------------------------------------------------

void DeviceRecorderWindow::audioVolumeAction()
{
    applyVolume(m_frame->toggleSound());
}

// Touch bar ---------------------------------------------------------------------------------------

platform::TouchBar* DeviceRecorderWindow::touchBar()
{
    return m_frame->touchBar(this, kTouchBarItemIdentifier);
}

std::unique_ptr<platform::TouchBar> DeviceRecorderWindow::makeTouchBar()
{
    return RecorderWindowFrame::makeTouchBar(this, kTouchBarItemIdentifier);
}

std::unique_ptr<platform::TouchBarItem> DeviceRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                    const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    return m_frame->makeTouchBarItem(identifier);
}

// Other actions and closing -------------------------------------------------------------------------

void DeviceRecorderWindow::showFilelistAction()
{
    if (m_showFilelistHandle)
        m_showFilelistHandle();
}

void DeviceRecorderWindow::systemPrefanceAction()
{
    openPrivacySettingsOrAdvise(this, XRAccessableTool::Camera);
}

void DeviceRecorderWindow::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        event->ignore();
        exit();
        return;
    }
    m_frame->hideSettingMenu();
    m_frame->windowClosed();
    m_frame->stopObserving();
    event->accept();
}

} // namespace app
