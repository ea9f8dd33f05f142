// The sound recorder window itself: its look, the device list, the setting
// menu and the routing each choice asks for, the volume, the length limit,
// the touch bar and closing. The recording is in
// AudioRecorderWindowRecording.cpp.

#include "app/recorders/AudioRecorderWindow.h"

#include "ui_AudioRecorderWindow.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/capture/QVAudioRecorder.h"
#include "app/capture/RecordTimer.h"
#include "app/recorders/AudioSourceMenuRules.h"
#include "app/recorders/RecordLengthLook.h"
#include "app/recorders/RecordTimerWindow.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderDeviceWatch.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowMenuEntries.h"
#include "app/ui/WindowPlaceMemory.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHideEvent>

namespace app {

namespace {

using platform::localized;

const char* const kSoundWindowsMenuTitle = "Audio Recording";
// The file-list button stands this far left of the length button's left
// edge, 18 points square, its bottom 3 points above the length button's.
constexpr int kFilelistOffset = 30;
constexpr int kFilelistSide = 18;
constexpr int kFilelistLift = 3;

} // namespace

AudioRecorderWindow* AudioRecorderWindow::window()
{
    return new AudioRecorderWindow;
}

AudioRecorderWindow::AudioRecorderWindow() : ui(std::make_unique<Ui::AudioRecorderWindow>())
{
    ui->setupUi(this);
    setUpWindow();
    setUpTitleBar();
    QPointer<AudioRecorderWindow> self(this);
    // Arrivals and departures alike make the list anew.
    m_deviceWatch = std::make_unique<RecorderDeviceWatch>([self](bool) {
        if (self)
            self->connectDevice();
    });
    setUpControls();
    WindowMenuEntries::shared().addWindowsItem(this, localized(kSoundWindowsMenuTitle));
    setRecordType(DeviceMode);
    platform::Dispatch::after(kChangeToSystemAndMicDelay, [self] {
        if (self)
            self->changeToSystemAndMic();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AudioRecorderWindow::applicationWillTerminate);
}

AudioRecorderWindow::~AudioRecorderWindow()
{
    if (m_settingMenu) {
        m_settingMenu->setComplention(nullptr);
        m_settingMenu->setHiddenHander(nullptr);
    }
    if (m_clock)
        m_clock->stop();
    ui->volumePV->setValueHander(nullptr);
    // A recording still under way is finished by its recorder; the next
    // start of the program hands it on.
    cleanUp();
}

// Set-up ----------------------------------------------------------------------------------

void AudioRecorderWindow::setUpWindow()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setLayer(this, Layer{HexColors::colorWithHexStringAndAlphaValue("#17161A", 0.8), 0, 0, {}});
    setMouseTracking(true);
    ui->recordTouchBar->hide();

    connect(ui->audioRecordBtn, &QPushButton::clicked, this, &AudioRecorderWindow::audioRecord);
    connect(ui->tb_recordBtn, &QPushButton::clicked, this, &AudioRecorderWindow::audioRecord);
    connect(ui->audioRecordPauseBtn, &QPushButton::clicked, this, &AudioRecorderWindow::pauseAction);
    connect(ui->tb_recordPauseBtn, &QPushButton::clicked, this, &AudioRecorderWindow::pauseAction);
    connect(ui->settingBtn, &QPushButton::clicked, this, &AudioRecorderWindow::settingAction);
    connect(ui->volumeBtn, &QPushButton::clicked, this, &AudioRecorderWindow::audioVolumeAction);
    connect(ui->timeSettingBtn, &QPushButton::clicked, this, &AudioRecorderWindow::durationControlAction);
    connect(ui->filelistBtn, &QPushButton::clicked, this, &AudioRecorderWindow::showFilelistAction);
}

void AudioRecorderWindow::setUpTitleBar()
{
    m_titleBar = new TitleBar(this);
    m_titleBar->setBackground(Qt::transparent);
    m_titleBar->setButtonsVisible(true, true);
    m_titleBar->setGeometry(0, 0, width(), TitleBar::kHeight);
    QColor text(Qt::white);
    text.setAlphaF(0.87);
    setTextColor(m_titleBar->titleLbl(), text);
    setAlphaValue(m_titleBar->titleLbl(), 0.7);
    const QString title = localized(kSoundWindowsMenuTitle);
    m_titleBar->titleLbl()->setText(title);
    setWindowTitle(title);
}

void AudioRecorderWindow::setUpControls()
{
    ui->audioCV->setAttribute(Qt::WA_StyledBackground);
    ui->settingBtnIV->setPixmap(UiImages::pixmap(QStringLiteral("record_ic_setting"), ui->settingBtnIV->size()));
    ui->selectIV->setPixmap(UiImages::pixmap(QStringLiteral("popview_arrow"), ui->selectIV->size()));
    RecorderControlsLook::setImage(ui->filelistBtn, QStringLiteral("record_ic_filelist"));
    ui->filelistBtn->setToolTip(localized("File List"));
    ui->timeSettingBtn->setToolTip(localized("Schedule Recording"));
    setTextColor(ui->audioRecordTimeLbl, Qt::white);
    setTextColor(ui->timeLbl, Qt::white);

    ui->volumeBtn->setEnabled(false);
    ui->volumePV->setEnabled(false);
    // The speaker image alone tells the state: no checked backdrop.
    setLayer(ui->volumeBtn, Layer{QColor(Qt::transparent), 0, 0, {}});
    QPointer<AudioRecorderWindow> self(this);
    ui->volumePV->setValueHander([self](int, float value) {
        if (self)
            self->volumeChanged(value);
    });
    setAudioEnable(true);
    setIsRecording(false);
    setIsPausing(false);
    setRecordDuration(-1);
}

// Parts -------------------------------------------------------------------------------------

QWidget* AudioRecorderWindow::audioCV() const
{
    return ui->audioCV;
}
QLabel* AudioRecorderWindow::settingBtnIV() const
{
    return ui->settingBtnIV;
}
QPushButton* AudioRecorderWindow::settingBtn() const
{
    return ui->settingBtn;
}
QPushButton* AudioRecorderWindow::audioRecordBtn() const
{
    return ui->audioRecordBtn;
}
QPushButton* AudioRecorderWindow::audioRecordPauseBtn() const
{
    return ui->audioRecordPauseBtn;
}
RollingLevelPlot* AudioRecorderWindow::audioPlotTime() const
{
    return ui->audioPlotTime;
}
QLabel* AudioRecorderWindow::audioRecordTimeLbl() const
{
    return ui->audioRecordTimeLbl;
}
QPushButton* AudioRecorderWindow::volumeBtn() const
{
    return ui->volumeBtn;
}
ProgressView* AudioRecorderWindow::volumePV() const
{
    return ui->volumePV;
}
QPushButton* AudioRecorderWindow::timeSettingBtn() const
{
    return ui->timeSettingBtn;
}
QPushButton* AudioRecorderWindow::filelistBtn() const
{
    return ui->filelistBtn;
}
QWidget* AudioRecorderWindow::recordTouchBar() const
{
    return ui->recordTouchBar;
}
QPushButton* AudioRecorderWindow::tbRecordBtn() const
{
    return ui->tb_recordBtn;
}
QPushButton* AudioRecorderWindow::tbRecordPauseBtn() const
{
    return ui->tb_recordPauseBtn;
}
QLabel* AudioRecorderWindow::timeLbl() const
{
    return ui->timeLbl;
}

// Devices -----------------------------------------------------------------------------------

QList<AudioCaptureDevice> AudioRecorderWindow::allAudioDevices()
{
    return AudioCaptureDevice::offeredDevices();
}

void AudioRecorderWindow::connectDevice()
{
    // The routing centre takes in the change first: the menu then tells
    // whether the virtual device is there.
    QPointer<AudioRecorderWindow> self(this);
    platform::Dispatch::after(kDeviceChangeDelay, [self] {
        if (self)
            self->setAudioDevices(allAudioDevices());
    });
}

void AudioRecorderWindow::disconnectDevice()
{
    connectDevice();
}

void AudioRecorderWindow::setAudioDevices(const QList<AudioCaptureDevice>& devices)
{
    m_audioDevices = devices;
    if (m_audioDevice && m_audioDevices.contains(*m_audioDevice))
        setAudioDevice(m_audioDevice);
    else
        setAudioDevice(AudioCaptureDevice::defaultMicDevice());
}

void AudioRecorderWindow::setRecordType(int type)
{
    m_recordType = type;
    updateAudioDevicesMenu();
}

std::optional<AudioCaptureDevice>
AudioRecorderWindow::deviceForType(int type, const std::optional<AudioCaptureDevice>& chosen) const
{
    if (!AudioSourceMenuRules::isAutomatic(type))
        return chosen ? chosen : AudioCaptureDevice::defaultMicDevice();
    switch (type) {
    case Microphone:
        return AudioCaptureDevice::defaultMicDevice();
    case SystemSound:
        return AudioCaptureDevice::plugDevice();
    case SystemSoundAndMicrophone:
        return AudioCaptureDevice::aggDevice();
    default:
        return std::nullopt;
    }
}

void AudioRecorderWindow::setAudioDevice(const std::optional<AudioCaptureDevice>& device)
{
    const bool deviceMode = !AudioSourceMenuRules::isAutomatic(m_recordType);
    // The device the capture reads already, not merely the one stored: a
    // move from another source to the stored device must reach the capture.
    const bool sameDevice = deviceMode && device && m_audioRecorder && device == m_audioRecorder->device() &&
                            m_audioRecorder->isRunning();
    // While recording, and for the device already recorded, only the menu
    // follows. The choice counts whether the controls show or not: a choice
    // made meanwhile (the move to the computer's sound a second after
    // opening) would otherwise leave the menu naming one source while
    // another is recorded.
    if (sameDevice || m_isRecording) {
        updateAudioDevicesMenu();
        return;
    }
    const std::optional<AudioCaptureDevice> resolved = deviceForType(m_recordType, device);
    if (deviceMode)
        m_audioDevice = resolved;
    ui->volumeBtn->setEnabled(m_audioDevice.has_value());
    ui->volumePV->setEnabled(m_audioDevice.has_value());

    if (!m_settingMenu) {
        m_settingMenu = PopMenu::menu();
        QPointer<AudioRecorderWindow> self(this);
        m_settingMenu->setComplention([self](PopMenuWindow*, qint64 groupIndex, const std::optional<QString>&) {
            if (self)
                self->menuChosen(groupIndex);
        });
        m_settingMenu->setHiddenHander([self](PopMenuWindow*) {
            if (self)
                setAlphaValue(self->ui->settingBtnIV, 1.0);
        });
    }

    if (m_audioRecorder && resolved != m_audioRecorder->device()) {
        QPointer<AudioRecorderWindow> self(this);
        m_audioRecorder->startSessionWithAudio(resolved, [self](bool started) {
            if (self)
                self->sessionAnswered(started);
        });
    }
    updateAudioDevicesMenu();
}

void AudioRecorderWindow::sessionAnswered(bool started)
{
    ui->audioRecordBtn->setEnabled(started);
    ui->tb_recordBtn->setEnabled(started);
    if (m_audioRecorder)
        m_audioRecorder->setVolume(ui->volumePV->currentValue());
}

// The setting menu --------------------------------------------------------------------------

void AudioRecorderWindow::updateAudioDevicesMenu()
{
    // Until the start-up is done the computer's sound is not offered; the
    // window then records a listed device, and records the one the menu
    // shows checked.
    const bool canPopWindow = SystemAlertWindow::canPopWindow();
    if (!canPopWindow && m_recordType != DeviceMode) {
        m_recordType = DeviceMode;
        setAudioDevice(m_audioDevice);
        return;
    }
    if (!m_settingMenu)
        return;

    QStringList names;
    for (const AudioCaptureDevice& device : m_audioDevices)
        names.append(device.localizedName);
    const int chosen = m_audioDevice ? int(m_audioDevices.indexOf(*m_audioDevice)) : -1;
    const AudioSourceMenuRules::Menu menu = AudioSourceMenuRules::soundWindowMenuFor(
        names, chosen, m_recordType, AutoAudioCenter::defaultCenter().hasVidlarkDriver(), canPopWindow);
    QList<RecorderMenuGroups::Group> groups;
    for (const AudioSourceMenuRules::Group& group : menu.groups) {
        RecorderMenuGroups::Group entries{group.title, {}, std::nullopt};
        for (const AudioSourceMenuRules::Entry& entry : group.entries) {
            if (entry.check)
                entries.checked = entries.items.size();
            entries.items.append(entry.title);
        }
        groups.append(entries);
    }
    m_settingMenu->setItems(RecorderMenuGroups::entries(groups));
    m_settingMenu->setVisible(false);
}

void AudioRecorderWindow::menuChosen(qint64 groupIndex)
{
    m_settingMenu->setVisible(false);
    const quint64 index = m_settingMenu->indexOfSelectedForGroup(quint64(groupIndex));
    if (groupIndex == 0 && m_settingMenu->items().size() >= 2) {
        // The computer's sound needs the virtual device: it is made, and
        // only when the server refuses does the alert say so; the marks
        // then go back to the source recorded.
        const bool soundReady = index == 0 || (VirtualAudioCheck::ensure(nullptr, VirtualAudioCheck::Prompt::Always) &&
                                               AudioCaptureDevice::plugDevice());
        if (soundReady) {
            setRecordType(int(index) + 1);
            AutoAudioCenter::defaultCenter().configAudioForType(
                index == 0 ? AutoAudioCenter::MicrophoneOnly : AutoAudioCenter::ComputerSoundAndMicrophone);
            setAudioDevice(std::nullopt);
        } else {
            setAudioDevice(m_audioDevice);
        }
        return;
    }
    if (index < quint64(m_audioDevices.size())) {
        setRecordType(DeviceMode);
        setAudioDevice(m_audioDevices.at(qsizetype(index)));
    }
    routeDeviceMode();
}

// A listed device records what reaches it: the automatic routing sends the
// computer's sound to the virtual device and keeps the preferred microphone
// as the default input, else the user's own choices of the preferences hold.
void AudioRecorderWindow::routeDeviceMode()
{
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    const GeneralSettings& settings = GeneralSettings::defaults();
    if (settings.useAutoAudioSetting()) {
        if (center.hasVidlarkDriver()) {
            center.configOutputAudio(center.vidlarkPlugDevice());
            center.configInputTJAudio(center.defaultInputDevice());
        } else {
            center.resetAudioConfig();
        }
        return;
    }
    center.configInputAudio(settings.inputDevice());
    center.configOutputAudio(settings.outputDevice());
}

void AudioRecorderWindow::changeToSystemAndMic()
{
    QPointer<AudioRecorderWindow> self(this);
    // The alert's Fix Now comes back here once the server was asked again.
    const bool soundReady = VirtualAudioCheck::ensure([self] {
        if (self)
            self->changeToSystemAndMic();
    });
    if (soundReady && AudioCaptureDevice::plugDevice()) {
        setRecordType(SystemSoundAndMicrophone);
        AutoAudioCenter::defaultCenter().configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
        setAudioDevice(std::nullopt);
        return;
    }
    setAudioDevice(m_audioDevice);
}

void AudioRecorderWindow::settingAction()
{
    if (!m_settingMenu)
        return;
    if (m_settingMenu->isVisible()) {
        m_settingMenu->setVisible(false);
        setAlphaValue(ui->settingBtnIV, 1.0);
        return;
    }
    m_settingMenu->showInView(ui->settingBtn);
    setAlphaValue(ui->settingBtnIV, 0.5);
}

// Sound -------------------------------------------------------------------------------------

void AudioRecorderWindow::volumeChanged(float value)
{
    if (m_audioEnable && value <= kMutedVolume)
        setAudioEnable(false);
    else if (!m_audioEnable && value > kMutedVolume)
        setAudioEnable(true);
    if (m_audioDevice)
        applyVolume(value);
}

void AudioRecorderWindow::applyVolume(float volume)
{
    if (m_audioRecorder)
        m_audioRecorder->setVolume(volume);
}

void AudioRecorderWindow::audioVolumeAction()
{
    if (m_settingMenu)
        m_settingMenu->hidden();
    if (m_audioEnable)
        m_latestVolume = ui->volumePV->currentValue();
    setAudioEnable(!m_audioEnable);
    ui->volumePV->setCurrentValue(m_audioEnable ? m_latestVolume : 0.0f);
    applyVolume(ui->volumePV->currentValue());
}

void AudioRecorderWindow::setAudioEnable(bool enable)
{
    m_audioEnable = enable;
    RecorderControlsLook::setSoundOn(*ui, enable);
}

// The length limit --------------------------------------------------------------------------

void AudioRecorderWindow::durationControlAction()
{
    if (m_isRecording)
        return;
    if (m_settingMenu)
        m_settingMenu->hidden();
    RecordTimerWindow* lengthWindow = RecordTimerWindow::window();
    if (lengthWindow->isVisible()) {
        lengthWindow->hide();
        return;
    }
    lengthWindow->setDuration(GeneralSettings::defaults().audioRecordDuration());
    lengthWindow->setStartControlEnabed(false);
    lengthWindow->setDurationControlOpened(m_recordDuration > 0);
    QPointer<AudioRecorderWindow> self(this);
    lengthWindow->setHander([self](qint64, qint64 length) {
        if (length != -1)
            GeneralSettings::defaults().setAudioRecordDuration(length);
        if (self)
            self->setRecordDuration(length);
    });
    lengthWindow->show();
    lengthWindow->raise();
    lengthWindow->activateWindow();
}

void AudioRecorderWindow::setRecordDuration(qint64 seconds)
{
    m_recordDuration = seconds;
    ui->audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    ui->timeLbl->setText(QStringLiteral("00:00:00"));
    QPushButton* button = ui->timeSettingBtn;
    RecordLengthLook::showLength(button, seconds);
    const QRect old = button->geometry();
    QRect fitted = old;
    fitted.setLeft(old.right() + 1 - button->sizeHint().width());
    button->setGeometry(fitted);
    // Qt's y grows downwards: "3 points above the bottom" here.
    ui->filelistBtn->setGeometry(fitted.left() - kFilelistOffset,
                                 fitted.bottom() + 1 - kFilelistLift - kFilelistSide, kFilelistSide,
                                 kFilelistSide);
    RecorderControlsLook::setImage(ui->filelistBtn, QStringLiteral("record_ic_filelist"));
}

// Touch bar ---------------------------------------------------------------------------------

platform::TouchBar* AudioRecorderWindow::touchBar()
{
    if (!m_touchBar)
        m_touchBar = makeTouchBar();
    return m_touchBar.get();
}

std::unique_ptr<platform::TouchBar> AudioRecorderWindow::makeTouchBar()
{
    auto bar = std::make_unique<platform::TouchBar>();
    bar->setDelegate(this);
    bar->setDefaultItemIdentifiers({kTouchBarItemIdentifier});
    return bar;
}

std::unique_ptr<platform::TouchBarItem> AudioRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                   const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    RecorderControlsLook::styleTouchBarButtons(*ui);
    return std::make_unique<platform::TouchBarItem>(identifier, ui->recordTouchBar);
}

// Closing ------------------------------------------------------------------------------------

void AudioRecorderWindow::showFilelistAction()
{
    if (m_showFilelistHandle)
        m_showFilelistHandle();
}

void AudioRecorderWindow::cleanUp()
{
    if (RecordTimerWindow* lengthWindow = RecordTimerWindow::loadedWindow())
        lengthWindow->hide();
    if (m_settingMenu)
        m_settingMenu->hidden();
    WindowMenuEntries::shared().removeWindowsItem(this);
    if (m_audioRecorder) {
        m_audioRecorder->setPowerHander(nullptr);
        m_audioRecorder->stopSession();
    }
    m_audioRecorder.reset();
}

void AudioRecorderWindow::hideEvent(QHideEvent* event)
{
    // Every window is new: the next one opens where the user left this one.
    if (!event->spontaneous())
        WindowPlaceMemory::remember(this, kPlaceKey);
    QWidget::hideEvent(event);
}

void AudioRecorderWindow::closeEvent(QCloseEvent* event)
{
    if (isVisible() && !windowShouldClose()) {
        event->ignore();
        return;
    }
    cleanUp();
    event->accept();
}

} // namespace app
