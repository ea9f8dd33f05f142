// The camera recorder window itself: its look, the device lists and the
// setting menu, device, quality and frame-rate changes, the window following
// the camera picture, mirroring, the volume controls, the hiding bars, the
// touch bar and closing. The recording is in CameraRecorderWindowRecording.cpp.

#include "app/recorders/CameraRecorderWindow.h"

#include "ui_CameraRecorderWindow.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/capture/CaptureDevices.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/ScreenRecorder.h"
#include "app/capture/XRAccessableTool.h"
#include "app/recorders/AudioSourceMenuRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/PrivacySettingsOpener.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderDiskCheck.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenuNew.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/TitleBar.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

namespace app {

namespace {

using platform::localized;
using platform::media::MediaType;

constexpr int kTransformInset = 20;
constexpr float kSettingMenuMaxHeight = 640;
// The live preview draws at most this many camera pictures a second: each
// one shrinks a whole camera picture (8 MB at 1080p) on the main thread,
// which at the camera's full rate costs the recording a tenth more CPU,
// while half the rate still shows the camera's movement smoothly enough to
// frame a shot. The recording keeps every picture.
constexpr int kPreviewFrameRate = 15;

QString deviceName(const QList<CameraRecorderWindow::Device>& devices,
                   const CameraRecorderWindow::Device& device)
{
    const qsizetype index = CaptureDevices::indexOfDevice(devices, device);
    return index < 0 ? QString() : devices.at(index)->localizedName();
}

// The listed device that records the computer's sound: the microphone's
// and the computer's together when there is a microphone, else the
// computer's alone; none while the virtual device is missing.
CameraRecorderWindow::Device computerSoundDevice(const QList<CameraRecorderWindow::Device>& devices)
{
    for (const QString& uid : {AudioRoutingDevices::kAggregateUID, AudioRoutingDevices::kVirtualDeviceUID}) {
        for (const CameraRecorderWindow::Device& device : devices) {
            if (device->uniqueID() == uid)
                return device;
        }
    }
    return nullptr;
}

// The entry that offers the computer's sound while its device is missing.
QString computerSoundEntry()
{
    return localized("System Sound & Microphone") + AudioSourceMenuRules::driverSuffix(false, false);
}

} // namespace

CameraRecorderWindow* CameraRecorderWindow::window()
{
    return new CameraRecorderWindow;
}

CameraRecorderWindow::CameraRecorderWindow() : ui(std::make_unique<Ui::CameraRecorderWindow>())
{
    ui->setupUi(this);
    m_frame = std::make_unique<RecorderWindowFrame>(this, RecorderFormControls::of(*ui));
    setUpWindow();
    setTitle(windowTitle().isEmpty() ? QString() : localized(windowTitle()));
    loadSettingView();
    m_frame->hideBarsOnHover([this](bool shown) {
        // The mirror button goes with the bars, and stays away while recording.
        ui->transformBtn->setVisible(shown && !isRecording());
    });
    m_frame->keepShape([this](QSize proposed) { return windowWillResize(proposed); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CameraRecorderWindow::applicationWillTerminate);
}

CameraRecorderWindow::~CameraRecorderWindow() = default;

// Set-up ----------------------------------------------------------------------------------

void CameraRecorderWindow::setUpWindow()
{
    m_preview = RecorderWindowCapture::addPreview(ui->previewView);
    m_preview->setFrameRateLimit(kPreviewFrameRate);
    RecorderControlsLook::setImage(ui->transformBtn, QStringLiteral("camera_transform"));
    m_frame->connectActions({.record = [this] { recordAction(); },
                             .pause = [this] { pauseAction(); },
                             .setting = [this] { settingAction(); },
                             .volume = [this] { audioVolumeAction(); },
                             .fileList = [this] { showFileListWindow(); },
                             .preferences =
                                 [this] {
                                     systemPrefanceAction();
                                 }});
    connect(ui->transformBtn, &QPushButton::clicked, this, &CameraRecorderWindow::transformBtnClick);
}

void CameraRecorderWindow::setTitle(const QString& title)
{
    m_frame->setTitle(title);
    m_frame->showInWindowsMenu(title);
}

void CameraRecorderWindow::loadSettingView()
{
    m_frame->observe(platform::media::kCaptureDeviceWasConnectedNotification, [this] { connectDevice(); });
    m_frame->observe(platform::media::kCaptureDeviceWasDisconnectedNotification,
                     [this] { disconnectDevice(); });

    // The speaker image alone tells the state: no checked backdrop.
    setLayer(ui->volumeBtn, Layer{QColor(Qt::transparent), 0, 0, {}});
    m_frame->setUpVolume([this](float volume) { applyVolume(volume); });
    setIsRecording(false);
    setIsPausing(false);

    m_audioDevices = allAudioDevices();
    m_videoDevices = allVideoDevices();
    updateSettingMenu();
}

// Parts -------------------------------------------------------------------------------------

PopMenuNew* CameraRecorderWindow::settingMenu() const
{
    return static_cast<PopMenuNew*>(m_frame->settingMenu());
}
QPushButton* CameraRecorderWindow::transformBtn() const
{
    return ui->transformBtn;
}

// Devices and the setting menu ----------------------------------------------------------------

QList<CameraRecorderWindow::Device> CameraRecorderWindow::allAudioDevices()
{
    return RecorderWindowCapture::withoutWirelessInputs(CaptureDevices::audioDevices());
}

QList<CameraRecorderWindow::Device> CameraRecorderWindow::allVideoDevices()
{
    return CaptureDevices::devicesWithMediaType(MediaType::Video);
}

void CameraRecorderWindow::connectDevice()
{
    m_audioDevices = allAudioDevices();
    m_videoDevices = allVideoDevices();
    updateSettingMenu();
}

void CameraRecorderWindow::disconnectDevice()
{
    connectDevice();
}

void CameraRecorderWindow::updateSettingMenu()
{
    if (!m_audioDevice || CaptureDevices::indexOfDevice(m_audioDevices, m_audioDevice) < 0)
        setAudioDevice(CaptureDevices::defaultAudioDevice());
    if (!m_videoDevice || CaptureDevices::indexOfDevice(m_videoDevices, m_videoDevice) < 0)
        setVideoDevice(nullptr);

    if (!settingMenu()) {
        std::unique_ptr<PopMenuNew> menu = PopMenuNew::menu();
        // Room for every row of the four groups without scrolling.
        menu->setMaxHeight(kSettingMenuMaxHeight);
        m_frame->setSettingMenu(std::move(menu), [this](qint64 groupIndex) { menuChosen(groupIndex); });
    }
    QStringList audioTitles = RecorderWindowCapture::deviceNames(m_audioDevices);
    if (!computerSoundDevice(m_audioDevices))
        audioTitles.append(computerSoundEntry());
    using namespace RecorderMenuGroups;
    settingMenu()->setItems(entries({
        groupSelecting(localized("Video Sources"), RecorderWindowCapture::deviceNames(m_videoDevices),
                       deviceName(m_videoDevices, m_videoDevice)),
        groupSelecting(localized("Audio Sources"), audioTitles, deviceName(m_audioDevices, m_audioDevice)),
        qualityGroup(localized("Quality"), exportQuality()),
        groupSelecting(localized("FPS"), CameraWindowRules::frameRateTitles(), selectFPS()),
    }));
}

void CameraRecorderWindow::menuChosen(qint64 groupIndex)
{
    if (groupIndex < 0)
        return;
    const qsizetype index = qsizetype(settingMenu()->indexOfSelectedForGroup(quint64(groupIndex)));
    switch (groupIndex) {
    case 0:
        if (index < m_videoDevices.size())
            setVideoDevice(m_videoDevices.at(index));
        return;
    case 1:
        if (index < m_audioDevices.size())
            setAudioDevice(m_audioDevices.at(index));
        else
            chooseComputerSound();
        return;
    case 2:
        setExportQuality(int(index) + 1);
        return;
    case 3:
        setSelectFPS(CameraWindowRules::frameRateTitles().value(index));
        return;
    default:
        return;
    }
}

// The computer's sound needs the virtual device: it is made without a word,
// and only a server that refuses brings the alert, whose Fix Now comes back
// here once the device is there. Until then the entry's mark goes back to
// the source recorded.
void CameraRecorderWindow::chooseComputerSound()
{
    QPointer<CameraRecorderWindow> self(this);
    const bool soundReady = VirtualAudioCheck::ensure(
        [self] {
            if (self && AudioCaptureDevice::plugDevice())
                self->chooseComputerSound();
        },
        VirtualAudioCheck::Prompt::Always);
    m_audioDevices = allAudioDevices();
    if (const Device computerSound = soundReady ? computerSoundDevice(m_audioDevices) : nullptr)
        setAudioDevice(computerSound);
    updateSettingMenu();
}

void CameraRecorderWindow::settingAction()
{
    m_frame->toggleSettingMenu();
}

// Device, quality and frame-rate changes --------------------------------------------------------

void CameraRecorderWindow::setVideoDevice(const Device& device)
{
    const Device chosen = device ? device : CaptureDevices::defaultDeviceWithMediaType(MediaType::Video);
    if (CaptureDevices::isSameDevice(chosen, m_videoDevice))
        return;
    m_videoDevice = chosen;
    setTitle(localized("Record by %@")
                 .replace(QStringLiteral("%@"), chosen ? chosen->localizedName() : QString()));
    if (m_videoDevice)
        startSession();
    showTransformBtn();
    fitToCamera(CameraWindowRules::Placement::Centre);
}

void CameraRecorderWindow::setAudioDevice(const Device& device)
{
    if (CaptureDevices::isSameDevice(device, m_audioDevice))
        return;
    m_audioDevice = device;
    m_frame->setVolumeControlsEnabled(m_audioDevice != nullptr);
    if (!m_videoDevice)
        return;
    startSession();
    fitToCamera(CameraWindowRules::Placement::Top);
}

void CameraRecorderWindow::setExportQuality(int quality)
{
    m_capture.setQuality(quality);
    updateSettingMenu();
}

void CameraRecorderWindow::startSession()
{
    QPointer<CameraRecorderWindow> self(this);
    m_capture.startSession(m_videoDevice, m_audioDevice, [self](bool started) {
        platform::Dispatch::after(kSessionAnswerDelay, [self, started] {
            if (self)
                self->sessionAnswered(started);
        });
    });
}

void CameraRecorderWindow::sessionAnswered(bool started)
{
    // Every session's answer shows whether the camera can be recorded (a
    // new camera that cannot open shows the permission panel too), except a
    // refused restart during a recording (a device change), which leaves the
    // recording and its stop button as they are.
    if (!isRecording()) {
        setAlertShown(!started);
        m_frame->setRecordEnabled(started);
    }
    applyVolume(ui->volumePV->currentValue());
}

void CameraRecorderWindow::applyVolume(float volume)
{
    if (m_audioDevice)
        m_capture.setVolume(volume);
}

void CameraRecorderWindow::setAlertShown(bool shown)
{
    m_frame->setAlertShown(shown, CameraWindowRules::kAlertMinimumSize);
}

// The window following the camera ---------------------------------------------------------------

void CameraRecorderWindow::fitToCamera(CameraWindowRules::Placement placement)
{
    const QSize camera = CaptureDevices::videoSize(m_videoDevice);
    if (camera.isEmpty())
        return;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    // In full screen the fit is for the window it returns to.
    const QSize size = CameraWindowRules::fittedSize(normalGeometry().width(), camera, visible.size());
    m_frame->fitTo(CameraWindowRules::fittedFrame(size, visible, placement));
}

QSize CameraRecorderWindow::windowWillResize(QSize proposed) const
{
    return CameraWindowRules::resizedSize(proposed, ui->alertView->isVisible(),
                                          CaptureDevices::videoSize(m_videoDevice));
}

void CameraRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    // A user's resize keeps the camera's shape: the height follows the width.
    m_frame->windowResized();
}

void CameraRecorderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    layoutControls();
    m_frame->windowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
}

void CameraRecorderWindow::layoutControls()
{
    m_frame->layOut();
    ui->transformBtn->move(width() - kTransformInset - ui->transformBtn->width(), TitleBar::kHeight + 12);
}

// Mirroring and volume ------------------------------------------------------------------------

void CameraRecorderWindow::transformBtnClick()
{
    setTransformState(!m_transformState);
}

void CameraRecorderWindow::setTransformState(bool mirrored)
{
    m_transformState = mirrored;
    if (ScreenRecorder* recorder = m_capture.recorder())
        recorder->setVideoMirrored(mirrored);
    m_preview->setMirrored(mirrored);
}

void CameraRecorderWindow::showTransformBtn()
{
    const bool supported = m_capture.recorder() && m_capture.recorder()->supportsVideoMirroring();
    setAlphaValue(ui->transformBtn, supported ? 1.0 : 0.0);
    ui->transformBtn->setEnabled(supported);
}

void CameraRecorderWindow::audioVolumeAction()
{
    applyVolume(m_frame->toggleSound());
}

// Touch bar ---------------------------------------------------------------------------------------

platform::TouchBar* CameraRecorderWindow::touchBar()
{
    return m_frame->touchBar(this, kTouchBarItemIdentifier);
}

std::unique_ptr<platform::TouchBar> CameraRecorderWindow::makeTouchBar()
{
    return RecorderWindowFrame::makeTouchBar(this, kTouchBarItemIdentifier);
}

std::unique_ptr<platform::TouchBarItem> CameraRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                    const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    return m_frame->makeTouchBarItem(identifier);
}

int CameraRecorderWindow::touchBarWidth() const
{
    return ui->recordTouchBar->width();
}

// Other actions and closing -------------------------------------------------------------------------

void CameraRecorderWindow::showFileListWindow()
{
    if (m_showFilelistHandle)
        m_showFilelistHandle();
}

void CameraRecorderWindow::systemPrefanceAction()
{
    openPrivacySettingsOrAdvise(this, XRAccessableTool::Camera);
}

RecorderDiskCheck& CameraRecorderWindow::diskCheck()
{
    static RecorderDiskCheck check;
    return check;
}

void CameraRecorderWindow::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        event->ignore();
        exit();
        return;
    }
    m_frame->windowClosed();
    event->accept();
}

} // namespace app
