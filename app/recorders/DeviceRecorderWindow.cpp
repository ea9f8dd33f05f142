// The device recorder window itself: its look, the device lists and the
// setting menu, device, quality and frame-rate changes, the window following
// the device's picture, the sound controls, the hiding bars, the touch bar
// and closing. The recording is in DeviceRecorderWindowRecording.cpp.

#include "app/recorders/DeviceRecorderWindow.h"

#include "ui_DeviceRecorderWindow.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/capture/CaptureDevices.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/RecordTimer.h"
#include "app/capture/ScreenRecorder.h"
#include "app/capture/XRAccessableTool.h"
#include "app/recorders/DeviceWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/PrivacySettingsOpener.h"
#include "app/recorders/RecorderBarHover.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/media/CaptureInput.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSizeGrip>
#include <QTimer>

#include <algorithm>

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
    setUpWindow();
    setUpAlertView();
    setUpTitleBar();
    WindowMenuEntries::shared().addWindowsItem(this, localized(kWindowsMenuTitle));
    loadSettingView();
    QPointer<DeviceRecorderWindow> self(this);
    m_barHover = new RecorderBarHover(
        this, [self] { return self && self->m_settingMenu && self->m_settingMenu->isVisible(); },
        [self](bool shown) {
            if (self)
                self->applyBarsShown(shown);
        });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &DeviceRecorderWindow::applicationWillTerminate);
}

DeviceRecorderWindow::~DeviceRecorderWindow()
{
    if (m_settingMenu) {
        m_settingMenu->setComplention(nullptr);
        m_settingMenu->setHiddenHander(nullptr);
        m_settingMenu->hidden();
    }
    m_observers.clear();
    if (m_recorder) {
        m_recorder->setPowerHander(nullptr);
        m_recorder->setTimeHander(nullptr);
        m_recorder->setPauseHander(nullptr);
        m_recorder->stopSession();
    }
    if (m_clock)
        m_clock->stop();
    ui->volumePV->setValueHander(nullptr);
    WindowMenuEntries::shared().removeWindowsItem(this);
}

// Set-up ----------------------------------------------------------------------------------

void DeviceRecorderWindow::setUpWindow()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setLayer(this, Layer{HexColors::hex("#29272E"), 0, 0, {}});
    setMouseTracking(true);

    setLayer(ui->previewView, Layer{QColor(Qt::black), 0, 0, {}});
    auto* fill = new QHBoxLayout(ui->previewView);
    fill->setContentsMargins(0, 0, 0, 0);
    m_preview = new CapturePreviewView(ui->previewView);
    m_preview->setAspectFit(true);
    fill->addWidget(m_preview);
    // The picture shows with its first format.
    m_preview->hide();

    ui->recordTouchBar->hide();
    ui->filelistBtn->setToolTip(localized("File List"));
    RecorderControlsLook::setImage(ui->filelistBtn, QStringLiteral("record_ic_filelist"));
    new QSizeGrip(this);

    m_endWait = new QTimer(this);
    m_endWait->setSingleShot(true);
    m_endWait->setInterval(kEndWaitMs);

    connect(ui->audioRecordBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::recordAction);
    connect(ui->tb_recordBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::recordAction);
    connect(ui->audioRecordPauseBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::pauseAction);
    connect(ui->tb_recordPauseBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::pauseAction);
    connect(ui->settingViewBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::settingAction);
    connect(ui->volumeBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::audioVolumeAction);
    connect(ui->filelistBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::showFilelistAction);
    connect(ui->settingBtn, &QPushButton::clicked, this, &DeviceRecorderWindow::systemPrefanceAction);
}

void DeviceRecorderWindow::setUpAlertView()
{
    RecorderControlsLook::setUpPermissionNotice(*ui);
}

void DeviceRecorderWindow::setUpTitleBar()
{
    m_titleBar = new TitleBar(this);
    m_titleBar->setBackground(Qt::black);
    m_titleBar->setButtonsVisible(true, true);
    QColor text(Qt::white);
    text.setAlphaF(0.87);
    setTextColor(m_titleBar->titleLbl(), text);
    setAlphaValue(m_titleBar->titleLbl(), 0.7);
}

void DeviceRecorderWindow::setTitle(const QString& title)
{
    m_titleBar->titleLbl()->setText(title);
    setWindowTitle(title);
}

// The shown device's name, or "iOS Device" without one.
void DeviceRecorderWindow::showDeviceTitle()
{
    const QString name = m_videoDevice ? m_videoDevice->localizedName() : QString();
    setTitle(localized("Record by %1").arg(name.isEmpty() ? localized("iOS Device") : name));
}

void DeviceRecorderWindow::observe(const QString& name, void (DeviceRecorderWindow::*handler)())
{
    QPointer<DeviceRecorderWindow> self(this);
    m_observers.push_back(platform::NotificationCenter::defaultCenter().addObserverForName(
        name, nullptr, [self, handler](const platform::Notification&) {
            platform::Dispatch::async([self, handler] {
                if (self)
                    (self.data()->*handler)();
            });
        }));
}

void DeviceRecorderWindow::loadSettingView()
{
    observe(platform::media::kCaptureDeviceWasConnectedNotification, &DeviceRecorderWindow::connectDevice);
    observe(platform::media::kCaptureDeviceWasDisconnectedNotification,
            &DeviceRecorderWindow::disconnectDevice);
    observe(platform::media::kCaptureInputPortFormatDescriptionDidChangeNotification,
            &DeviceRecorderWindow::formatDescriptionChange);

    ui->settingCV->setAttribute(Qt::WA_StyledBackground);
    ui->settingBG->setAttribute(Qt::WA_StyledBackground);
    setLayer(ui->settingCV, Layer{std::nullopt, 10, 0, {}});
    QColor backdrop = HexColors::hex("#201F24");
    backdrop.setAlphaF(0.88);
    setLayer(ui->settingBG, Layer{backdrop, 10, 0, {}});
    setAlphaValue(ui->settingBG, 0.5);
    ui->settingIV->setPixmap(UiImages::pixmap(QStringLiteral("record_ic_setting"), ui->settingIV->size()));
    ui->selectIV->setPixmap(UiImages::pixmap(QStringLiteral("popview_arrow"), ui->selectIV->size()));

    setRecordEnabled(false);
    ui->audioRecordTimeLbl->setEnabled(false);
    setUpVolumeControls();
    ui->audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    setTextColor(ui->audioRecordTimeLbl, Qt::white);
    setTextColor(ui->timeLbl, Qt::white);
    setIsRecording(false);
    setIsPausing(false);
    updateTimeLine();

    m_audioDevices = allAudioDevices();
    m_videoDevices = allVideoDevices();
    m_selectFPS = QStringLiteral("30fps");
    updateSettingMenu();
    showDeviceTitle();
}

void DeviceRecorderWindow::setUpVolumeControls()
{
    ui->volumePV->setEnabled(false);
    ui->volumeBtn->setEnabled(false);
    QPointer<DeviceRecorderWindow> self(this);
    ui->volumePV->setValueHander([self](int, float value) {
        if (!self)
            return;
        self->applyVolume(value);
        if (self->m_audioEnable && value < RecorderControlsLook::kMutedVolume)
            self->setAudioEnable(false);
        else if (!self->m_audioEnable && value >= RecorderControlsLook::kMutedVolume)
            self->setAudioEnable(true);
    });
    ui->volumePV->setCurrentValue(1.0f);
    m_latestVolume = ui->volumePV->currentValue();
    setAudioEnable(true);
}

// Parts -------------------------------------------------------------------------------------

QWidget* DeviceRecorderWindow::settingCV() const
{
    return ui->settingCV;
}
QWidget* DeviceRecorderWindow::alertView() const
{
    return ui->alertView;
}
QPushButton* DeviceRecorderWindow::audioRecordBtn() const
{
    return ui->audioRecordBtn;
}
QPushButton* DeviceRecorderWindow::audioRecordPauseBtn() const
{
    return ui->audioRecordPauseBtn;
}
QLabel* DeviceRecorderWindow::audioRecordTimeLbl() const
{
    return ui->audioRecordTimeLbl;
}
QPushButton* DeviceRecorderWindow::volumeBtn() const
{
    return ui->volumeBtn;
}
ProgressView* DeviceRecorderWindow::volumePV() const
{
    return ui->volumePV;
}
QPushButton* DeviceRecorderWindow::settingViewBtn() const
{
    return ui->settingViewBtn;
}
QPushButton* DeviceRecorderWindow::filelistBtn() const
{
    return ui->filelistBtn;
}
QPushButton* DeviceRecorderWindow::tbRecordBtn() const
{
    return ui->tb_recordBtn;
}
QWidget* DeviceRecorderWindow::recordTouchBar() const
{
    return ui->recordTouchBar;
}
QLabel* DeviceRecorderWindow::timeLbl() const
{
    return ui->timeLbl;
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
    QList<Device> devices = CaptureDevices::devicesWithMediaType(MediaType::Audio);
    devices.removeIf([](const Device& device) {
        const std::optional<AudioCaptureDevice> sound =
            AudioCaptureDevice::deviceWithUniqueID(device->uniqueID());
        return sound ? sound->isBlueDevice() : device->uniqueID().contains(QLatin1String(":input"));
    });
    return devices + allVideoDevices();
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

    if (!m_settingMenu) {
        m_settingMenu = PopMenu::menu();
        QPointer<DeviceRecorderWindow> self(this);
        m_settingMenu->setComplention(
            [self](PopMenuWindow*, qint64 groupIndex, const std::optional<QString>&) {
                if (self)
                    self->menuChosen(groupIndex);
            });
        m_settingMenu->setHiddenHander([self](PopMenuWindow*) {
            if (!self)
                return;
            setAlphaValue(self->ui->settingIV, 1.0);
            setAlphaValue(self->ui->selectIV, 1.0);
        });
    }
    QStringList names;
    for (const Device& device : m_videoDevices)
        names.append(device->localizedName());
    const qsizetype shown = CaptureDevices::indexOfDevice(m_videoDevices, m_videoDevice);
    DeviceWindowRules::MenuState state{names, shown < 0 ? std::nullopt : std::optional<qsizetype>(shown),
                                       useHignQuality(), m_exportQuality, m_selectFPS};
    PopMenuEntryList entries = RecorderMenuGroups::entries(DeviceWindowRules::menuGroups(state));
    // While recording only the screen order may change; the lock lives in
    // the items, so the menu keeps it however often it is shown.
    if (m_menuLocked) {
        for (qsizetype group = 1; group < entries.size(); ++group) {
            for (const PopMenuEntryPtr& item : entries.at(group)->g_subItems().value_or(PopMenuEntryList()))
                item->setValue(kMenuItemEnabledKey, false);
        }
    }
    m_settingMenu->setItems(entries);
    m_settingMenu->setVisible(false);
}

void DeviceRecorderWindow::menuChosen(qint64 groupIndex)
{
    m_settingMenu->setVisible(false);
    const std::optional<DeviceWindowRules::MenuGroup> group =
        DeviceWindowRules::menuGroupAt(groupIndex, useHignQuality());
    if (!group)
        return;
    const qsizetype index = qsizetype(m_settingMenu->indexOfSelectedForGroup(quint64(groupIndex)));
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
    if (!m_settingMenu)
        return;
    if (m_settingMenu->isVisible()) {
        m_settingMenu->setVisible(false);
        setAlphaValue(ui->settingIV, 1.0);
        setAlphaValue(ui->selectIV, 1.0);
        return;
    }
    m_settingMenu->showInView(ui->settingViewBtn);
    setAlphaValue(ui->settingIV, 0.5);
    setAlphaValue(ui->selectIV, 0.5);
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
    const bool enabled = live && m_audioDevice && !m_isRecording;
    ui->volumePV->setEnabled(enabled);
    ui->volumeBtn->setEnabled(enabled);
}

bool DeviceRecorderWindow::isLive() const
{
    return m_videoDevice && m_videoDevice->isConnected() && m_didConnect;
}

void DeviceRecorderWindow::setExportQuality(int quality)
{
    m_exportQuality = quality;
    if (m_recorder && m_recorder->quality() != quality)
        m_recorder->setQuality(quality);
    updateSettingMenu();
}

void DeviceRecorderWindow::setSelectFPS(const QString& title)
{
    if (title == m_selectFPS)
        return;
    m_selectFPS = title;
    if (m_recorder)
        m_recorder->setFps(RecorderPanelRules::fpsFromEntry(title));
}

void DeviceRecorderWindow::setDidConnect(bool connected)
{
    m_didConnect = connected;
    setVolumeControlsEnabled(isLive());
    setRecordEnabled(isLive());
    ui->audioRecordTimeLbl->setEnabled(isLive());
}

void DeviceRecorderWindow::startSession(bool fromStart)
{
    if (!m_recorder)
        return;
    m_recorder->setFps(RecorderPanelRules::fpsFromEntry(m_selectFPS));
    QPointer<DeviceRecorderWindow> self(this);
    m_recorder->startSessionWithDevice(m_videoDevice, Device(), [self, fromStart](bool started) {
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
    if (fromStart && !m_isRecording) {
        setAlertShown(!started);
        setRecordEnabled(started);
    }
    applyVolume(ui->volumePV->currentValue());
}

void DeviceRecorderWindow::applyVolume(float volume)
{
    if (!m_recorder || !m_audioDevice)
        return;
    m_recorder->setAudioVolume(volume);
}

void DeviceRecorderWindow::setAlertShown(bool shown)
{
    ui->alertView->setVisible(shown);
    if (shown) {
        ui->alertView->raise();
        m_titleBar->raise();
        setMinimumSize(DeviceWindowRules::kAlertMinimumSize);
        resize(size().expandedTo(DeviceWindowRules::kAlertMinimumSize));
    } else {
        setMinimumSize(0, 0);
    }
}

void DeviceRecorderWindow::setRecordEnabled(bool enabled)
{
    ui->audioRecordBtn->setEnabled(enabled);
    ui->tb_recordBtn->setEnabled(enabled);
}

// The window following the device ---------------------------------------------------------------

void DeviceRecorderWindow::resetSize()
{
    if (!m_recorder)
        return;
    const QSize picture = m_recorder->videoSize();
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
    // Until the window manager has applied the fit, the sizes it reports are
    // its answers to earlier requests, not the user's resizes.
    m_fitSize = size;
    QPointer<DeviceRecorderWindow> self(this);
    platform::Dispatch::after(kFitSettleSeconds, [self] {
        if (self)
            self->m_fitSize = QSize();
    });
    setGeometry(DeviceWindowRules::fittedFrame(size, screen->availableGeometry()));
    WindowMenuEntries::shared().addWindowsItem(this, localized(kWindowsMenuTitle));
    setRecordEnabled(m_recorder->canStartRecord() && !m_awaitingEnd);
}

void DeviceRecorderWindow::formatDescriptionChange()
{
    if (!m_recorder || (m_recorder->videoSize() == m_videoSize && m_preview->isVisible()))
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
    const QSize picture = m_videoDevice && m_recorder ? m_recorder->videoSize() : QSize();
    QScreen* main = QGuiApplication::primaryScreen();
    return DeviceWindowRules::resizedSize(proposed, ui->alertView->isVisible(), picture,
                                          main ? main->geometry().size() : proposed);
}

void DeviceRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    if (m_fitSize.isValid()) {
        if (size() == m_fitSize)
            m_fitSize = QSize();
        return;
    }
    // A user's resize keeps the picture's shape: the height follows the width.
    const QSize wanted = windowWillResize(size());
    if (wanted != size() && !isFullScreen()) {
        QPointer<DeviceRecorderWindow> self(this);
        QTimer::singleShot(0, this, [self, wanted] {
            if (self && !self->m_fitSize.isValid() && self->windowWillResize(self->size()) == wanted)
                self->resize(wanted);
        });
    }
}

void DeviceRecorderWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    ui->previewView->setGeometry(0, 0, w, h);
    ui->alertView->setGeometry(0, TitleBar::kHeight, w, h - TitleBar::kHeight);
    m_titleBar->setGeometry(0, 0, w, TitleBar::kHeight);
    RecorderControlsLook::layOutControlBar(*ui, w, h);
    if (auto* grip = findChild<QSizeGrip*>())
        grip->setGeometry(w - 16, h - 16, 16, 16);
    m_titleBar->raise();
}

// Sound -----------------------------------------------------------------------------------------

void DeviceRecorderWindow::audioVolumeAction()
{
    if (m_audioEnable)
        m_latestVolume = ui->volumePV->currentValue();
    setAudioEnable(!m_audioEnable);
    ui->volumePV->setCurrentValue(m_audioEnable ? m_latestVolume : 0.0f);
    applyVolume(ui->volumePV->currentValue());
}

void DeviceRecorderWindow::setAudioEnable(bool enable)
{
    m_audioEnable = enable;
    RecorderControlsLook::setSoundOn(*ui, enable);
}

// The bars on hover -------------------------------------------------------------------------------

void DeviceRecorderWindow::applyBarsShown(bool shown)
{
    m_titleBar->setVisible(shown);
    ui->settingCV->setVisible(shown);
}

// Touch bar ---------------------------------------------------------------------------------------

platform::TouchBar* DeviceRecorderWindow::touchBar()
{
    if (!m_touchBar)
        m_touchBar = makeTouchBar();
    return m_touchBar.get();
}

std::unique_ptr<platform::TouchBar> DeviceRecorderWindow::makeTouchBar()
{
    auto bar = std::make_unique<platform::TouchBar>();
    bar->setDelegate(this);
    bar->setDefaultItemIdentifiers({kTouchBarItemIdentifier});
    return bar;
}

std::unique_ptr<platform::TouchBarItem> DeviceRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                    const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    RecorderControlsLook::styleTouchBarButtons(*ui);
    return std::make_unique<platform::TouchBarItem>(identifier, ui->recordTouchBar);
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
    if (m_settingMenu)
        m_settingMenu->hidden();
    WindowMenuEntries::shared().removeWindowsItem(this);
    m_observers.clear();
    event->accept();
}

} // namespace app
