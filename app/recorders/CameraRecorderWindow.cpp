// The camera recorder window itself: its look, the device lists and the
// setting menu, device, quality and frame-rate changes, the window following
// the camera picture, mirroring, the volume controls, the hiding bars, the
// touch bar and closing. The recording is in CameraRecorderWindowRecording.cpp.

#include "app/recorders/CameraRecorderWindow.h"

#include "ui_CameraRecorderWindow.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/base/InterfaceColors.h"
#include "app/capture/CaptureDevices.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/RecordTimer.h"
#include "app/capture/ScreenRecorder.h"
#include "app/capture/XRAccessableTool.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/PrivacySettingsOpener.h"
#include "app/recorders/RecorderBarHover.h"
#include "app/recorders/RecorderDiskCheck.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenuNew.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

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

constexpr int kControlBarHeight = 60;
// The gap between the record button and the level plot, and between the
// pause and record buttons while recording.
constexpr int kPlotGap = 12;
constexpr int kButtonGap = 10;
constexpr int kTransformInset = 20;
constexpr float kSettingMenuMaxHeight = 640;

// The level a muted microphone counts as.
constexpr float kMutedVolume = 0.001f;

const char* const kPermissionText =
    "Please go Syetem Preference to enable camera and microphone permissions first.";

// Devices are listed afresh each time: a device is known by its id.
bool sameDevice(const CameraRecorderWindow::Device& a, const CameraRecorderWindow::Device& b)
{
    return a == b || (a && b && a->uniqueID() == b->uniqueID());
}

qsizetype indexOfDevice(const QList<CameraRecorderWindow::Device>& devices,
                        const CameraRecorderWindow::Device& device)
{
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (sameDevice(devices.at(i), device))
            return i;
    }
    return -1;
}

QStringList deviceNames(const QList<CameraRecorderWindow::Device>& devices)
{
    QStringList names;
    for (const CameraRecorderWindow::Device& device : devices)
        names.append(device->localizedName());
    return names;
}

QString deviceName(const QList<CameraRecorderWindow::Device>& devices,
                   const CameraRecorderWindow::Device& device)
{
    const qsizetype index = indexOfDevice(devices, device);
    return index < 0 ? QString() : devices.at(index)->localizedName();
}

} // namespace

CameraRecorderWindow* CameraRecorderWindow::window()
{
    return new CameraRecorderWindow;
}

CameraRecorderWindow::CameraRecorderWindow() : ui(std::make_unique<Ui::CameraRecorderWindow>())
{
    ui->setupUi(this);
    setUpWindow();
    setUpAlertView();
    setUpTitleBar();
    loadSettingView();
    QPointer<CameraRecorderWindow> self(this);
    m_barHover = new RecorderBarHover(
        this, [self] { return self && self->m_settingMenu && self->m_settingMenu->isVisible(); },
        [self](bool shown) {
            if (self)
                self->applyBarsShown(shown);
        });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CameraRecorderWindow::applicationWillTerminate);
}

CameraRecorderWindow::~CameraRecorderWindow()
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
    WindowMenuEntries::shared().removeWindowsItem(this);
}

// Set-up ----------------------------------------------------------------------------------

void CameraRecorderWindow::setUpWindow()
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

    ui->recordTouchBar->hide();
    ui->filelistBtn->setToolTip(localized("File List"));
    setImage(ui->filelistBtn, QStringLiteral("record_ic_filelist"));
    setImage(ui->transformBtn, QStringLiteral("camera_transform"));
    setRecordEnabled(false);
    new QSizeGrip(this);

    connect(ui->audioRecordBtn, &QPushButton::clicked, this, &CameraRecorderWindow::recordAction);
    connect(ui->tb_recordBtn, &QPushButton::clicked, this, &CameraRecorderWindow::recordAction);
    connect(ui->audioRecordPauseBtn, &QPushButton::clicked, this, &CameraRecorderWindow::pauseAction);
    connect(ui->tb_recordPauseBtn, &QPushButton::clicked, this, &CameraRecorderWindow::pauseAction);
    connect(ui->settingViewBtn, &QPushButton::clicked, this, &CameraRecorderWindow::settingAction);
    connect(ui->volumeBtn, &QPushButton::clicked, this, &CameraRecorderWindow::audioVolumeAction);
    connect(ui->transformBtn, &QPushButton::clicked, this, &CameraRecorderWindow::transformBtnClick);
    connect(ui->filelistBtn, &QPushButton::clicked, this, &CameraRecorderWindow::showFileListWindow);
    connect(ui->settingBtn, &QPushButton::clicked, this, &CameraRecorderWindow::systemPrefanceAction);
}

void CameraRecorderWindow::setUpAlertView()
{
    ui->alertView->hide();
    ui->alertView->setAttribute(Qt::WA_StyledBackground);
    setLayer(ui->alertView, Layer{alertViewBGColor(), 0, 0, {}});
    ui->alertLbl->setText(localized(kPermissionText));
    setTextColor(ui->alertLbl, Qt::white);
    ui->settingBtn->setText(localized("Go System Preference"));
    ui->settingBtn->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 16));
    QColor title(Qt::white);
    title.setAlphaF(0.87);
    setLayer(ui->settingBtn, Layer{HexColors::hex("#201F24"), 5, 0, {}});
    setTextColor(ui->settingBtn, title);
    ui->alertImageIV->setPixmap(UiImages::pixmap(localized("right_pic_camera_en.pdf")));
}

void CameraRecorderWindow::setUpTitleBar()
{
    m_titleBar = new TitleBar(this);
    m_titleBar->setBackground(Qt::black);
    m_titleBar->setButtonsVisible(true, true);
    QColor text(Qt::white);
    text.setAlphaF(0.87);
    setTextColor(m_titleBar->titleLbl(), text);
    setAlphaValue(m_titleBar->titleLbl(), 0.7);
    setTitle(windowTitle().isEmpty() ? QString() : localized(windowTitle()));
}

void CameraRecorderWindow::setTitle(const QString& title)
{
    m_titleBar->titleLbl()->setText(title);
    setWindowTitle(title);
    WindowMenuEntries::shared().addWindowsItem(this, title);
}

void CameraRecorderWindow::loadSettingView()
{
    QPointer<CameraRecorderWindow> self(this);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserverForName(platform::media::kCaptureDeviceWasConnectedNotification,
                                                    nullptr, [self](const platform::Notification&) {
                                                        platform::Dispatch::async([self] {
                                                            if (self)
                                                                self->connectDevice();
                                                        });
                                                    }));
    m_observers.push_back(
        center.addObserverForName(platform::media::kCaptureDeviceWasDisconnectedNotification, nullptr,
                                  [self](const platform::Notification&) {
                                      platform::Dispatch::async([self] {
                                          if (self)
                                              self->disconnectDevice();
                                      });
                                  }));

    ui->settingCV->setAttribute(Qt::WA_StyledBackground);
    ui->settingBG->setAttribute(Qt::WA_StyledBackground);
    setLayer(ui->settingCV, Layer{std::nullopt, 10, 0, {}});
    QColor backdrop = HexColors::hex("#201F24");
    backdrop.setAlphaF(0.88);
    setLayer(ui->settingBG, Layer{backdrop, 10, 0, {}});
    setAlphaValue(ui->settingBG, 0.5);
    ui->settingIV->setPixmap(UiImages::pixmap(QStringLiteral("record_ic_setting"), ui->settingIV->size()));
    ui->selectIV->setPixmap(UiImages::pixmap(QStringLiteral("popview_arrow"), ui->selectIV->size()));

    setUpVolumeControls();

    ui->audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    setTextColor(ui->audioRecordTimeLbl, Qt::white);
    setTextColor(ui->timeLbl, Qt::white);
    setIsRecording(false);
    setIsPausing(false);

    m_audioDevices = allAudioDevices();
    m_videoDevices = allVideoDevices();
    m_selectFPS = QStringLiteral("30fps");
    updateSettingMenu();
}

void CameraRecorderWindow::setUpVolumeControls()
{
    ui->volumePV->setEnabled(false);
    ui->volumeBtn->setEnabled(false);
    // The speaker image alone tells the state: no checked backdrop.
    setLayer(ui->volumeBtn, Layer{QColor(Qt::transparent), 0, 0, {}});
    QPointer<CameraRecorderWindow> self(this);
    ui->volumePV->setValueHander([self](int, float value) {
        if (!self)
            return;
        self->applyVolume(value);
        if (self->m_audioEnable && value < kMutedVolume)
            self->setAudioEnable(false);
        else if (!self->m_audioEnable && value >= kMutedVolume)
            self->setAudioEnable(true);
    });
    setAudioEnable(true);
    ui->volumePV->setCurrentValue(1.0f);
    m_latestVolume = 1.0f;
}

// Parts -------------------------------------------------------------------------------------

QWidget* CameraRecorderWindow::settingCV() const
{
    return ui->settingCV;
}
QWidget* CameraRecorderWindow::alertView() const
{
    return ui->alertView;
}
QLabel* CameraRecorderWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* CameraRecorderWindow::settingBtn() const
{
    return ui->settingBtn;
}
QPushButton* CameraRecorderWindow::audioRecordBtn() const
{
    return ui->audioRecordBtn;
}
QPushButton* CameraRecorderWindow::audioRecordPauseBtn() const
{
    return ui->audioRecordPauseBtn;
}
RollingLevelPlot* CameraRecorderWindow::audioPlotTime() const
{
    return ui->audioPlotTime;
}
QLabel* CameraRecorderWindow::audioRecordTimeLbl() const
{
    return ui->audioRecordTimeLbl;
}
QPushButton* CameraRecorderWindow::volumeBtn() const
{
    return ui->volumeBtn;
}
ProgressView* CameraRecorderWindow::volumePV() const
{
    return ui->volumePV;
}
QPushButton* CameraRecorderWindow::transformBtn() const
{
    return ui->transformBtn;
}
QPushButton* CameraRecorderWindow::filelistBtn() const
{
    return ui->filelistBtn;
}
QPushButton* CameraRecorderWindow::settingViewBtn() const
{
    return ui->settingViewBtn;
}
QWidget* CameraRecorderWindow::recordTouchBar() const
{
    return ui->recordTouchBar;
}
QPushButton* CameraRecorderWindow::tbRecordBtn() const
{
    return ui->tb_recordBtn;
}
QPushButton* CameraRecorderWindow::tbRecordPauseBtn() const
{
    return ui->tb_recordPauseBtn;
}
QLabel* CameraRecorderWindow::timeLbl() const
{
    return ui->timeLbl;
}

// Devices and the setting menu ----------------------------------------------------------------

QList<CameraRecorderWindow::Device> CameraRecorderWindow::allAudioDevices()
{
    QList<Device> devices = CaptureDevices::audioDevices();
    devices.removeIf([](const Device& device) {
        const std::optional<AudioCaptureDevice> sound =
            AudioCaptureDevice::deviceWithUniqueID(device->uniqueID());
        return sound ? sound->isBlueDevice() : device->uniqueID().contains(QLatin1String(":input"));
    });
    return devices;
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
    if (!m_audioDevice || indexOfDevice(m_audioDevices, m_audioDevice) < 0)
        setAudioDevice(CaptureDevices::defaultAudioDevice());
    if (!m_videoDevice || indexOfDevice(m_videoDevices, m_videoDevice) < 0)
        setVideoDevice(nullptr);

    if (!m_settingMenu) {
        m_settingMenu = PopMenuNew::menu();
        // Room for every row of the four groups without scrolling.
        m_settingMenu->setMaxHeight(kSettingMenuMaxHeight);
        QPointer<CameraRecorderWindow> self(this);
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
    using namespace RecorderMenuGroups;
    m_settingMenu->setItems(entries({
        groupSelecting(localized("Video Sources"), deviceNames(m_videoDevices),
                       deviceName(m_videoDevices, m_videoDevice)),
        groupSelecting(localized("Audio Sources"), deviceNames(m_audioDevices),
                       deviceName(m_audioDevices, m_audioDevice)),
        qualityGroup(localized("Quality"), m_exportQuality),
        groupSelecting(localized("FPS"), CameraWindowRules::frameRateTitles(), m_selectFPS),
    }));
}

void CameraRecorderWindow::menuChosen(qint64 groupIndex)
{
    if (groupIndex < 0)
        return;
    const qsizetype index = qsizetype(m_settingMenu->indexOfSelectedForGroup(quint64(groupIndex)));
    switch (groupIndex) {
    case 0:
        if (index < m_videoDevices.size())
            setVideoDevice(m_videoDevices.at(index));
        return;
    case 1:
        if (index < m_audioDevices.size()) {
            setAudioDevice(m_audioDevices.at(index));
        } else {
            updateSettingMenu();
            showDriverAlert();
        }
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

void CameraRecorderWindow::showDriverAlert()
{
    SystemAlertWindow* alert = SystemAlertWindow::window();
    if (!alert)
        return;
    alert->setHander([](int code) {
        if (code == 0)
            AutoAudioCenter::installPlgins();
        platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(1, QStringLiteral("sound_guide_alert"));
        defaults.synchronize();
    });
    alert->show();
}

void CameraRecorderWindow::settingAction()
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

void CameraRecorderWindow::setVideoDevice(const Device& device)
{
    const Device chosen = device ? device : CaptureDevices::defaultDeviceWithMediaType(MediaType::Video);
    if (sameDevice(chosen, m_videoDevice))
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
    if (sameDevice(device, m_audioDevice))
        return;
    m_audioDevice = device;
    ui->volumePV->setEnabled(m_audioDevice != nullptr);
    ui->volumeBtn->setEnabled(m_audioDevice != nullptr);
    if (!m_videoDevice)
        return;
    startSession();
    fitToCamera(CameraWindowRules::Placement::Top);
}

void CameraRecorderWindow::setExportQuality(int quality)
{
    m_exportQuality = quality;
    if (m_recorder && m_recorder->quality() != quality)
        m_recorder->setQuality(quality);
    updateSettingMenu();
}

void CameraRecorderWindow::setSelectFPS(const QString& title)
{
    if (title == m_selectFPS)
        return;
    m_selectFPS = title;
    if (m_recorder)
        m_recorder->setFps(RecorderPanelRules::fpsFromEntry(title));
}

void CameraRecorderWindow::startSession()
{
    if (!m_recorder)
        return;
    m_recorder->setFps(RecorderPanelRules::fpsFromEntry(m_selectFPS));
    QPointer<CameraRecorderWindow> self(this);
    m_recorder->startSessionWithDevice(m_videoDevice, m_audioDevice, [self](bool started) {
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
    if (!m_isRecording) {
        setAlertShown(!started);
        setRecordEnabled(started);
    }
    applyVolume(ui->volumePV->currentValue());
}

void CameraRecorderWindow::applyVolume(float volume)
{
    if (!m_recorder || !m_audioDevice)
        return;
    m_recorder->setAudioVolume(volume);
}

void CameraRecorderWindow::setAlertShown(bool shown)
{
    ui->alertView->setVisible(shown);
    if (shown) {
        ui->alertView->raise();
        m_titleBar->raise();
        setMinimumSize(CameraWindowRules::kAlertMinimumSize);
        resize(size().expandedTo(CameraWindowRules::kAlertMinimumSize));
    } else {
        setMinimumSize(0, 0);
    }
}

void CameraRecorderWindow::setRecordEnabled(bool enabled)
{
    ui->audioRecordBtn->setEnabled(enabled);
    ui->tb_recordBtn->setEnabled(enabled);
}

// The window following the camera ---------------------------------------------------------------

void CameraRecorderWindow::fitToCamera(CameraWindowRules::Placement placement)
{
    const QSize camera = CaptureDevices::videoSize(m_videoDevice);
    if (camera.isEmpty())
        return;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    const QSize size = CameraWindowRules::fittedSize(width(), camera, visible.size());
    setGeometry(CameraWindowRules::fittedFrame(size, visible, placement));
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
    const QSize wanted = windowWillResize(size());
    if (wanted != size() && !isFullScreen()) {
        QPointer<CameraRecorderWindow> self(this);
        QTimer::singleShot(0, this, [self, wanted] {
            if (self && self->windowWillResize(self->size()) == wanted)
                self->resize(wanted);
        });
    }
}

void CameraRecorderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        layoutControls();
}

void CameraRecorderWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    ui->previewView->setGeometry(0, 0, w, h);
    ui->alertView->setGeometry(0, TitleBar::kHeight, w, h - TitleBar::kHeight);
    m_titleBar->setGeometry(0, 0, w, TitleBar::kHeight);
    ui->settingCV->setGeometry(0, h - kControlBarHeight, w, kControlBarHeight);
    ui->settingBG->setGeometry(ui->settingCV->rect());
    // The right-hand controls keep their distance to the right edge.
    const int right = w - 20;
    ui->filelistBtn->move(right - ui->filelistBtn->width(), ui->filelistBtn->y());
    ui->settingViewBtn->move(ui->filelistBtn->x() - 16 - ui->settingViewBtn->width(),
                             ui->settingViewBtn->y());
    ui->volumePV->move(ui->settingViewBtn->x() - 14 - ui->volumePV->width(), ui->volumePV->y());
    ui->volumeBtn->move(ui->volumePV->x() - 6 - ui->volumeBtn->width(), ui->volumeBtn->y());
    ui->audioRecordTimeLbl->move(ui->volumeBtn->x() - 10 - ui->audioRecordTimeLbl->width(),
                                 ui->audioRecordTimeLbl->y());
    const int plotLeft = ui->audioRecordBtn->geometry().right() + 1 + kPlotGap;
    const int plotRight = ui->audioRecordTimeLbl->x() - kPlotGap;
    ui->audioPlotTime->setGeometry(plotLeft, ui->audioPlotTime->y(), std::max(0, plotRight - plotLeft),
                                   ui->audioPlotTime->height());
    ui->transformBtn->move(w - kTransformInset - ui->transformBtn->width(), TitleBar::kHeight + 12);
    if (auto* grip = findChild<QSizeGrip*>())
        grip->setGeometry(w - 16, h - 16, 16, 16);
    m_titleBar->raise();
}

// Mirroring and volume ------------------------------------------------------------------------

void CameraRecorderWindow::transformBtnClick()
{
    setTransformState(!m_transformState);
}

void CameraRecorderWindow::setTransformState(bool mirrored)
{
    m_transformState = mirrored;
    if (m_recorder)
        m_recorder->setVideoMirrored(mirrored);
    m_preview->setMirrored(mirrored);
}

void CameraRecorderWindow::showTransformBtn()
{
    const bool supported = m_recorder && m_recorder->supportsVideoMirroring();
    setAlphaValue(ui->transformBtn, supported ? 1.0 : 0.0);
    ui->transformBtn->setEnabled(supported);
}

void CameraRecorderWindow::audioVolumeAction()
{
    if (m_audioEnable)
        m_latestVolume = ui->volumePV->currentValue();
    setAudioEnable(!m_audioEnable);
    ui->volumePV->setCurrentValue(m_audioEnable ? m_latestVolume : 0.0f);
    applyVolume(ui->volumePV->currentValue());
}

void CameraRecorderWindow::setAudioEnable(bool enable)
{
    m_audioEnable = enable;
    ui->volumeBtn->setChecked(enable);
    setImage(ui->volumeBtn,
             enable ? QStringLiteral("record_ic_sound.pdf") : QStringLiteral("record_ic_sound_none.pdf"));
}

// The bars on hover -------------------------------------------------------------------------------

void CameraRecorderWindow::applyBarsShown(bool shown)
{
    if (shown != ui->settingCV->isVisible()) {
        m_titleBar->setVisible(shown);
        ui->settingCV->setVisible(shown);
        ui->transformBtn->setVisible(shown);
    }
    if (m_isRecording)
        ui->transformBtn->hide();
}

void CameraRecorderWindow::setImage(QPushButton* button, const QString& name)
{
    button->setIcon(UiImages::icon(name));
    button->setIconSize(button->size());
}

// Touch bar ---------------------------------------------------------------------------------------

platform::TouchBar* CameraRecorderWindow::touchBar()
{
    if (!m_touchBar)
        m_touchBar = makeTouchBar();
    return m_touchBar.get();
}

std::unique_ptr<platform::TouchBar> CameraRecorderWindow::makeTouchBar()
{
    auto bar = std::make_unique<platform::TouchBar>();
    bar->setDelegate(this);
    bar->setDefaultItemIdentifiers({kTouchBarItemIdentifier});
    return bar;
}

std::unique_ptr<platform::TouchBarItem> CameraRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                    const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    for (QPushButton* button : {ui->tb_recordBtn, ui->tb_recordPauseBtn}) {
        button->setAttribute(Qt::WA_StyledBackground);
        setLayer(button, Layer{QColor(74, 75, 77), 4, 0, {}});
    }
    return std::make_unique<platform::TouchBarItem>(identifier, ui->recordTouchBar);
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
    WindowMenuEntries::shared().removeWindowsItem(this);
    event->accept();
}

} // namespace app
