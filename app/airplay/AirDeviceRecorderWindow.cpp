// The AirPlay recorder window itself: its look, the sender's binding and the
// connection state, the setting menu, the sound controls, the window
// following the picture, the hiding bars, the touch bar and closing. The
// live picture and sound are in AirDeviceRecorderWindowLive.cpp, the
// recording in AirDeviceRecorderWindowRecording.cpp.

#include "app/airplay/AirDeviceRecorderWindow.h"

#include "ui_AirDeviceRecorderWindow.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/AirSoundFeed.h"
#include "app/airplay/DeviceControl.h"
#include "app/recorders/DeviceWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/RecorderBarHover.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSizeGrip>
#include <QTimer>

namespace app {

namespace {

using platform::localized;

// The setting menu's groups, in menu order.
enum MenuGroup : qint64 { OrderGroup = 0, QualityGroup = 1 };

} // namespace

AirDeviceRecorderWindow* AirDeviceRecorderWindow::window()
{
    return new AirDeviceRecorderWindow;
}

AirDeviceRecorderWindow::AirDeviceRecorderWindow()
    : ui(std::make_unique<Ui::AirDeviceRecorderWindow>())
{
    ui->setupUi(this);
    setClock(RecordingFrameClock::steadyClock());
    setUpWindow();
    setUpTitleBar();
    WindowMenuEntries::shared().addWindowsItem(this, m_titleBar->titleLbl()->text());
    loadSettingView();
    QPointer<AirDeviceRecorderWindow> self(this);
    m_barHover = new RecorderBarHover(
        this, [self] { return self && self->m_settingMenu && self->m_settingMenu->isVisible(); },
        [self](bool shown) {
            if (self)
                self->applyBarsShown(shown);
        });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AirDeviceRecorderWindow::applicationWillTerminate);
    setDidConnect(true);
    ui->alertMessageTF->setText(localized("Please Connect Vidlark Dedudo via AirPlay."));
    setTextColor(ui->alertMessageTF, Qt::white);
    ui->alertMessageTF->hide();
    ui->playerView->show();
    setUpProcessAlert();
}

AirDeviceRecorderWindow::~AirDeviceRecorderWindow()
{
    clearSessionCallbacks();
    if (m_settingMenu) {
        m_settingMenu->setComplention(nullptr);
        m_settingMenu->setHiddenHander(nullptr);
        m_settingMenu->hidden();
    }
    ui->volumePV->setValueHander(nullptr);
    WindowMenuEntries::shared().removeWindowsItem(this);
}

// Set-up ----------------------------------------------------------------------------------

void AirDeviceRecorderWindow::setUpWindow()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setLayer(this, Layer{HexColors::hex("#29272E"), 0, 0, {}});
    setMouseTracking(true);
    ui->previewView->setAttribute(Qt::WA_StyledBackground);
    setLayer(ui->previewView, Layer{QColor(Qt::black), 0, 0, {}});
    ui->recordTouchBar->hide();
    ui->filelistBtn->setToolTip(localized("File List"));
    RecorderControlsLook::setImage(ui->filelistBtn, QStringLiteral("record_ic_filelist"));
    new QSizeGrip(this);

    m_drawTimer = new QTimer(this);
    m_drawTimer->setSingleShot(true);
    m_drawTimer->setInterval(int(LiveDrawThrottle::kInterval * 1000));
    connect(m_drawTimer, &QTimer::timeout, this, &AirDeviceRecorderWindow::updatePlayview);
    m_resizeRedrawTimer = new QTimer(this);
    m_resizeRedrawTimer->setSingleShot(true);
    m_resizeRedrawTimer->setInterval(int(kResizeRedrawDelay * 1000));
    connect(m_resizeRedrawTimer, &QTimer::timeout, this, &AirDeviceRecorderWindow::updatePlayview);

    connect(ui->audioRecordBtn, &QPushButton::clicked, this, &AirDeviceRecorderWindow::recordAction);
    connect(ui->tb_recordBtn, &QPushButton::clicked, this, &AirDeviceRecorderWindow::recordAction);
    connect(ui->audioRecordPauseBtn, &QPushButton::clicked, this, &AirDeviceRecorderWindow::pauseAction);
    connect(ui->tb_recordPauseBtn, &QPushButton::clicked, this, &AirDeviceRecorderWindow::pauseAction);
    connect(ui->settingViewBtn, &QPushButton::clicked, this, &AirDeviceRecorderWindow::settingAction);
    connect(ui->volumeBtn, &QPushButton::clicked, this, &AirDeviceRecorderWindow::audioVolumeAction);
    connect(ui->filelistBtn, &QPushButton::clicked, this, &AirDeviceRecorderWindow::showRecorderFileList);
}

void AirDeviceRecorderWindow::setUpTitleBar()
{
    m_titleBar = new TitleBar(this);
    m_titleBar->setBackground(Qt::black);
    m_titleBar->setButtonsVisible(true, true);
    QColor text(Qt::white);
    text.setAlphaF(0.87);
    setTextColor(m_titleBar->titleLbl(), text);
    setAlphaValue(m_titleBar->titleLbl(), 0.7);
    setTitle(localized("Record by %1").arg(localized("Air Device")));
}

void AirDeviceRecorderWindow::setTitle(const QString& title)
{
    m_titleBar->titleLbl()->setText(title);
    setWindowTitle(title);
}

void AirDeviceRecorderWindow::loadSettingView()
{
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
    setUpVolumeControls();
    ui->audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    setTextColor(ui->audioRecordTimeLbl, Qt::white);
    setTextColor(ui->timeLbl, Qt::white);
    RecorderControlsLook::setRecording(*ui, false);
    RecorderControlsLook::setPausing(*ui, false);
    updateTimeLine();
    setExportQuality(1);
}

void AirDeviceRecorderWindow::setUpVolumeControls()
{
    ui->volumePV->setEnabled(false);
    ui->volumeBtn->setEnabled(false);
    QPointer<AirDeviceRecorderWindow> self(this);
    ui->volumePV->setValueHander([self](int, float value) {
        if (!self)
            return;
        if (self->m_audioEnable && value < RecorderControlsLook::kMutedVolume)
            self->setAudioEnable(false);
        else if (!self->m_audioEnable && value >= RecorderControlsLook::kMutedVolume)
            self->setAudioEnable(true);
        self->applyPlaybackVolume();
    });
    ui->volumePV->setCurrentValue(1.0f);
    setAudioEnable(true);
}

void AirDeviceRecorderWindow::setUpProcessAlert()
{
    ui->processAlertContentView->setAttribute(Qt::WA_StyledBackground);
    QColor backdrop(Qt::white);
    backdrop.setAlphaF(0.7);
    setLayer(ui->processAlertContentView, Layer{backdrop, 5, 0, {}});
    ui->processVideoAlert->setText(localized("Process Video"));
    setIsProcessing(false);
}

// Parts -------------------------------------------------------------------------------------

PlayerView* AirDeviceRecorderWindow::playerView() const
{
    return ui->playerView;
}
GraphView* AirDeviceRecorderWindow::audioGraphView() const
{
    return ui->audioGraphView;
}
QLabel* AirDeviceRecorderWindow::alertMessageTF() const
{
    return ui->alertMessageTF;
}
QWidget* AirDeviceRecorderWindow::processAlertContentView() const
{
    return ui->processAlertContentView;
}
QProgressBar* AirDeviceRecorderWindow::indicator() const
{
    return ui->indicator;
}
QWidget* AirDeviceRecorderWindow::settingCV() const
{
    return ui->settingCV;
}
QPushButton* AirDeviceRecorderWindow::audioRecordBtn() const
{
    return ui->audioRecordBtn;
}
QPushButton* AirDeviceRecorderWindow::audioRecordPauseBtn() const
{
    return ui->audioRecordPauseBtn;
}
QLabel* AirDeviceRecorderWindow::audioRecordTimeLbl() const
{
    return ui->audioRecordTimeLbl;
}
QPushButton* AirDeviceRecorderWindow::volumeBtn() const
{
    return ui->volumeBtn;
}
ProgressView* AirDeviceRecorderWindow::volumePV() const
{
    return ui->volumePV;
}
QPushButton* AirDeviceRecorderWindow::settingViewBtn() const
{
    return ui->settingViewBtn;
}
QPushButton* AirDeviceRecorderWindow::filelistBtn() const
{
    return ui->filelistBtn;
}
QPushButton* AirDeviceRecorderWindow::tbRecordBtn() const
{
    return ui->tb_recordBtn;
}
QLabel* AirDeviceRecorderWindow::timeLbl() const
{
    return ui->timeLbl;
}

// The sender ----------------------------------------------------------------------------------

void AirDeviceRecorderWindow::startWithDevice(const std::shared_ptr<AirDevice>& device)
{
    show();
    raise();
    activateWindow();
    setTitle(QStringLiteral("[WiFi]%1").arg(device ? device->name() : QString()));
    WindowMenuEntries::shared().addWindowsItem(this, m_titleBar->titleLbl()->text());
    clearSessionCallbacks();
    m_device = device;
    if (const std::shared_ptr<DeviceControl> control = m_device ? m_device->deviceControl() : nullptr) {
        // A sender that already plays sound is heard from the first packet.
        m_soundFormat = AirSoundFormat::ofSession(*control);
        installSessionCallbacks(*control);
    }
}

void AirDeviceRecorderWindow::installSessionCallbacks(DeviceControl& control)
{
    QPointer<AirDeviceRecorderWindow> self(this);
    control.setConnectHander([self](DeviceControl*, bool connected) {
        if (self)
            self->connectionChanged(connected);
    });
    // The stream callbacks come on the streams' threads: the window's
    // address is only looked at on the main thread.
    control.setVideoBufferHander([self](DeviceControl*, const platform::media::PixelBufferPtr& buffer) {
        platform::Dispatch::async([self, buffer] {
            if (self)
                self->showPicture(buffer);
        });
    });
    control.setAudioConnectHander([self](DeviceControl*, bool connected, std::int32_t frames, std::int32_t bits,
                                         std::int32_t channels, std::int32_t sampleRate) {
        const AirSoundFormat format{double(sampleRate), uint32_t(channels), uint32_t(bits ? bits : 16),
                                    uint32_t(frames)};
        platform::Dispatch::async([self, connected, format] {
            if (self)
                self->audioConnectionChanged(connected, connected ? std::optional(format) : std::nullopt);
        });
    });
    const std::weak_ptr<AirSoundFeed> feed = m_soundFeed;
    control.setAudioHander([feed](DeviceControl*, const QByteArray& pcm, int, double) {
        if (const std::shared_ptr<AirSoundFeed> live = feed.lock())
            live->packetArrived(pcm);
    });
}

void AirDeviceRecorderWindow::clearSessionCallbacks()
{
    const std::shared_ptr<DeviceControl> control = m_device ? m_device->deviceControl() : nullptr;
    if (!control)
        return;
    control->setConnectHander(nullptr);
    control->setVideoHander(nullptr);
    control->setVideoBufferHander(nullptr);
    control->setAudioConnectHander(nullptr);
    control->setAudioHander(nullptr);
    control->setSetParamsHander(nullptr);
}

void AirDeviceRecorderWindow::connectionChanged(bool connected)
{
    QPointer<AirDeviceRecorderWindow> self(this);
    platform::Dispatch::async([self, connected] {
        if (self)
            self->senderConnectionChanged(connected);
    });
}

void AirDeviceRecorderWindow::senderConnectionChanged(bool connected)
{
    if (m_isProcessing || m_closing)
        return;
    setDidConnect(connected);
    if (connected)
        return;
    if (isRecording())
        recordingInterrupted();
    else
        exit();
}

void AirDeviceRecorderWindow::setDidConnect(bool connected)
{
    m_didConnect = connected;
    ui->alertMessageTF->setVisible(!connected);
    ui->playerView->setVisible(connected);
    ui->volumePV->setEnabled(!isRecording());
    ui->volumeBtn->setEnabled(!isRecording());
    setRecordEnabled(!m_isProcessing);
    ui->audioRecordTimeLbl->setEnabled(connected);
}

void AirDeviceRecorderWindow::setIsProcessing(bool processing)
{
    m_isProcessing = processing;
    ui->processAlertContentView->setVisible(processing);
    // A busy bar runs while its range is empty.
    ui->indicator->setRange(0, processing ? 0 : 1);
    if (processing)
        ui->processAlertContentView->raise();
}

void AirDeviceRecorderWindow::setRecordEnabled(bool enabled)
{
    ui->audioRecordBtn->setEnabled(enabled);
    ui->tb_recordBtn->setEnabled(enabled);
}

// The setting menu ----------------------------------------------------------------------------

void AirDeviceRecorderWindow::setExportQuality(int quality)
{
    m_exportQuality = quality;
    updateSettingMenu();
}

void AirDeviceRecorderWindow::updateSettingMenu()
{
    if (!m_settingMenu) {
        m_settingMenu = PopMenu::menu();
        QPointer<AirDeviceRecorderWindow> self(this);
        m_settingMenu->setComplention([self](PopMenuWindow*, qint64 groupIndex, const std::optional<QString>&) {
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
    const QList<RecorderMenuGroups::Group> groups{
        {localized("iOS Dedudo Order"), DeviceWindowRules::orderTitles(), std::nullopt},
        RecorderMenuGroups::qualityGroup(localized("Quality"), m_exportQuality),
    };
    PopMenuEntryList entries = RecorderMenuGroups::entries(groups);
    // While recording only the screen order may change; the lock lives in
    // the items, so the menu keeps it however often it is shown.
    if (m_menuLocked) {
        for (const PopMenuEntryPtr& item : entries.at(QualityGroup)->g_subItems().value_or(PopMenuEntryList()))
            item->setValue(kMenuItemEnabledKey, false);
    }
    m_settingMenu->setItems(entries);
    m_settingMenu->setVisible(false);
}

void AirDeviceRecorderWindow::menuChosen(qint64 groupIndex)
{
    m_settingMenu->setVisible(false);
    const quint64 index = m_settingMenu->indexOfSelectedForGroup(quint64(groupIndex));
    if (groupIndex == QualityGroup)
        setExportQuality(index == 0 ? 1 : 2);
    else if (groupIndex == OrderGroup && index <= 1)
        setWindowLevel(this, index == 0 ? kModalPanelWindowLevel : kNormalWindowLevel);
}

void AirDeviceRecorderWindow::settingAction()
{
    if (m_settingMenu->isVisible()) {
        hideSettingMenu();
        return;
    }
    m_settingMenu->showInView(ui->settingViewBtn);
    setAlphaValue(ui->settingIV, 0.5);
    setAlphaValue(ui->selectIV, 0.5);
}

void AirDeviceRecorderWindow::hideSettingMenu()
{
    if (!m_settingMenu || !m_settingMenu->isVisible())
        return;
    m_settingMenu->hidden();
    setAlphaValue(ui->settingIV, 1.0);
    setAlphaValue(ui->selectIV, 1.0);
}

// Sound controls ------------------------------------------------------------------------------

void AirDeviceRecorderWindow::audioVolumeAction()
{
    if (m_audioEnable)
        m_latestVolume = ui->volumePV->currentValue();
    setAudioEnable(!m_audioEnable);
    ui->volumePV->setCurrentValue(m_audioEnable ? m_latestVolume : 0.0f);
    applyPlaybackVolume();
}

void AirDeviceRecorderWindow::setAudioEnable(bool enable)
{
    m_audioEnable = enable;
    RecorderControlsLook::setSoundOn(*ui, enable);
}

// The window following the picture --------------------------------------------------------------

void AirDeviceRecorderWindow::resetSize()
{
    if (m_videoSize.isEmpty())
        return;
    setDidConnect(true);
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const QSize area = isFullScreen() ? screen->geometry().size() : visible.size();
    const QSize size = DeviceWindowRules::fittedSize(m_videoSize, area);
    if (size.isEmpty())
        return;
    setGeometry(DeviceWindowRules::fittedFrame(size, visible));
    if (isVisible())
        WindowMenuEntries::shared().addWindowsItem(this, m_titleBar->titleLbl()->text());
    setRecordEnabled(!m_isProcessing);
}

QSize AirDeviceRecorderWindow::windowWillResize(QSize proposed) const
{
    QScreen* main = QGuiApplication::primaryScreen();
    return DeviceWindowRules::resizedSize(proposed, false, m_videoSize, main ? main->geometry().size() : proposed);
}

void AirDeviceRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    if (m_videoBuffer && !m_stopRender)
        m_resizeRedrawTimer->start();
    // A user's resize keeps the picture's shape: the height follows the width.
    const QSize wanted = windowWillResize(size());
    if (wanted != size() && !isFullScreen()) {
        QPointer<AirDeviceRecorderWindow> self(this);
        QTimer::singleShot(0, this, [self, wanted] {
            if (self && self->windowWillResize(self->size()) == wanted)
                self->resize(wanted);
        });
    }
}

void AirDeviceRecorderWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    ui->previewView->setGeometry(0, 0, w, h);
    m_titleBar->setGeometry(0, 0, w, TitleBar::kHeight);
    RecorderControlsLook::layOutControlBar(*ui, ui->audioGraphView, w, h);
    ui->effectView->setGeometry(ui->settingCV->rect());
    ui->alertMessageTF->setGeometry(20, (h - ui->alertMessageTF->height()) / 2, std::max(0, w - 40),
                                    ui->alertMessageTF->height());
    const QSize process = ui->processAlertContentView->sizeHint().expandedTo(QSize(200, 80));
    ui->processAlertContentView->setGeometry((w - process.width()) / 2, (h - process.height()) / 2,
                                             process.width(), process.height());
    if (auto* grip = findChild<QSizeGrip*>())
        grip->setGeometry(w - 16, h - 16, 16, 16);
    m_titleBar->raise();
}

// The bars on hover -------------------------------------------------------------------------------

void AirDeviceRecorderWindow::applyBarsShown(bool shown)
{
    m_titleBar->setVisible(shown);
    ui->settingCV->setVisible(shown);
}

// Touch bar ---------------------------------------------------------------------------------------

platform::TouchBar* AirDeviceRecorderWindow::touchBar()
{
    if (!m_touchBar)
        m_touchBar = makeTouchBar();
    return m_touchBar.get();
}

std::unique_ptr<platform::TouchBar> AirDeviceRecorderWindow::makeTouchBar()
{
    auto bar = std::make_unique<platform::TouchBar>();
    bar->setDelegate(this);
    bar->setDefaultItemIdentifiers({kTouchBarItemIdentifier});
    return bar;
}

std::unique_ptr<platform::TouchBarItem> AirDeviceRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                       const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    RecorderControlsLook::styleTouchBarButtons(*ui);
    return std::make_unique<platform::TouchBarItem>(identifier, ui->recordTouchBar);
}

// Other actions and closing -------------------------------------------------------------------------

void AirDeviceRecorderWindow::showRecorderFileList()
{
    if (m_showFilelistHandle)
        m_showFilelistHandle();
}

void AirDeviceRecorderWindow::endWindow()
{
    hide();
    QPointer<AirDeviceRecorderWindow> self(this);
    platform::Dispatch::after(kCloseDelay, [self] {
        if (!self)
            return;
        self->close();
        self->deleteLater();
    });
}

void AirDeviceRecorderWindow::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        event->ignore();
        exit();
        return;
    }
    m_closing = true;
    hideSettingMenu();
    m_drawTimer->stop();
    m_resizeRedrawTimer->stop();
    clearSessionCallbacks();
    m_device.reset();
    stopAudioPlay();
    m_soundFeed->playbackQueue()->setEnableAudioPlay(false);
    WindowMenuEntries::shared().removeWindowsItem(this);
    event->accept();
}

} // namespace app
