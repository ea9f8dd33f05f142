// The AirPlay recorder window itself: its look, the sender's binding and the
// connection state, the setting menu, the sound controls, the window
// following the picture, the hiding bars, the touch bar and closing. The
// live picture and sound are in AirDeviceRecorderWindowLive.cpp, the
// recording in AirDeviceRecorderWindowRecording.cpp.

#include "app/airplay/AirDeviceRecorderWindow.h"

#include "ui_AirDeviceRecorderWindow.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/AirPictureFeed.h"
#include "app/airplay/AirSoundFeed.h"
#include "app/airplay/DeviceControl.h"
#include "app/recorders/DeviceWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace app {

namespace {

using platform::localized;

// The setting menu's groups, in menu order.
enum MenuGroup : qint64 { OrderGroup = 0, QualityGroup = 1 };

// The form's controls as the recorder windows name them; the level view is
// the form's graph, which nothing feeds.
RecorderFormControls formControls(Ui::AirDeviceRecorderWindow& ui)
{
    RecorderFormControls controls = RecorderFormControls::of(ui);
    controls.levelView = ui.audioGraphView;
    return controls;
}

} // namespace

AirDeviceRecorderWindow* AirDeviceRecorderWindow::window()
{
    return new AirDeviceRecorderWindow;
}

AirDeviceRecorderWindow::AirDeviceRecorderWindow()
    : ui(std::make_unique<Ui::AirDeviceRecorderWindow>())
{
    ui->setupUi(this);
    m_frame = std::make_unique<RecorderWindowFrame>(this, formControls(*ui));
    setClock(RecordingFrameClock::steadyClock());
    setUpWindow();
    m_frame->setTitle(localized("Record by %1").arg(localized("Air Device")));
    m_frame->showInWindowsMenu(windowTitle());
    loadSettingView();
    m_frame->hideBarsOnHover();
    m_frame->hideBarsWhenIdleInFullScreen(kFullScreenIdleHide);
    m_frame->keepShape([this](QSize proposed) { return windowWillResize(proposed); });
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
}

// Set-up ----------------------------------------------------------------------------------

void AirDeviceRecorderWindow::setUpWindow()
{
    m_drawTimer = new QTimer(this);
    m_drawTimer->setSingleShot(true);
    m_drawTimer->setInterval(int(LiveDrawThrottle::kInterval * 1000));
    connect(m_drawTimer, &QTimer::timeout, this, &AirDeviceRecorderWindow::updatePlayview);
    m_resizeRedrawTimer = new QTimer(this);
    m_resizeRedrawTimer->setSingleShot(true);
    m_resizeRedrawTimer->setInterval(int(kResizeRedrawDelay * 1000));
    connect(m_resizeRedrawTimer, &QTimer::timeout, this, &AirDeviceRecorderWindow::updatePlayview);

    m_frame->connectActions({.record = [this] { recordAction(); },
                             .pause = [this] { pauseAction(); },
                             .setting = [this] { settingAction(); },
                             .volume = [this] { audioVolumeAction(); },
                             .fileList = [this] { showRecorderFileList(); },
                             .preferences = nullptr});
}

void AirDeviceRecorderWindow::loadSettingView()
{
    // The sound buttons set the live level only: a recording keeps the
    // sender's.
    m_frame->setUpVolume([this](float) { applyPlaybackVolume(); });
    m_frame->setRecording(false);
    m_frame->setPausing(false);
    updateTimeLine();
    setExportQuality(1);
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
PopMenu* AirDeviceRecorderWindow::settingMenu() const
{
    return static_cast<PopMenu*>(m_frame->settingMenu());
}

// The sender ----------------------------------------------------------------------------------

void AirDeviceRecorderWindow::startWithDevice(const std::shared_ptr<AirDevice>& device)
{
    m_frame->present();
    m_frame->setTitle(QStringLiteral("[WiFi]%1").arg(device ? device->name() : QString()));
    m_frame->showInWindowsMenu(windowTitle());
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
    const std::weak_ptr<AirPictureFeed> pictures = m_pictureFeed;
    control.setVideoBufferHander(
        [pictures](DeviceControl*, const platform::media::PixelBufferPtr& buffer, double arrivedAt) {
            if (const std::shared_ptr<AirPictureFeed> live = pictures.lock())
                live->pictureArrived(buffer, arrivedAt);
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
    control.setAudioHander([feed](DeviceControl*, const QByteArray& pcm, int, double arrivedAt) {
        if (const std::shared_ptr<AirSoundFeed> live = feed.lock())
            live->packetArrived(pcm, arrivedAt);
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
    m_frame->setVolumeControlsEnabled(!isRecording());
    m_frame->setRecordEnabled(!m_isProcessing);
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

// The setting menu ----------------------------------------------------------------------------

void AirDeviceRecorderWindow::setExportQuality(int quality)
{
    m_exportQuality = quality;
    updateSettingMenu();
}

void AirDeviceRecorderWindow::updateSettingMenu()
{
    if (!settingMenu())
        m_frame->setSettingMenu(PopMenu::menu(), [this](qint64 groupIndex) { menuChosen(groupIndex); });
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
    settingMenu()->setItems(entries);
    settingMenu()->setVisible(false);
}

void AirDeviceRecorderWindow::menuChosen(qint64 groupIndex)
{
    settingMenu()->setVisible(false);
    const quint64 index = settingMenu()->indexOfSelectedForGroup(quint64(groupIndex));
    if (groupIndex == QualityGroup)
        setExportQuality(index == 0 ? 1 : 2);
    else if (groupIndex == OrderGroup && index <= 1)
        setWindowLevel(this, index == 0 ? kModalPanelWindowLevel : kNormalWindowLevel);
}

void AirDeviceRecorderWindow::settingAction()
{
    m_frame->toggleSettingMenu();
}

// Sound controls ------------------------------------------------------------------------------

void AirDeviceRecorderWindow::audioVolumeAction()
{
    m_frame->toggleSound();
    applyPlaybackVolume();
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
    // A fit only ever applies outside full screen (one asked for in full
    // screen waits for its end), so the visible area is always its room.
    const QRect visible = screen->availableGeometry();
    const QSize size = DeviceWindowRules::fittedSize(m_videoSize, visible.size());
    if (size.isEmpty())
        return;
    m_frame->fitTo(DeviceWindowRules::fittedFrame(size, visible));
    if (isVisible())
        m_frame->showInWindowsMenu(windowTitle());
    m_frame->setRecordEnabled(!m_isProcessing);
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
    m_frame->windowResized();
}

void AirDeviceRecorderWindow::layoutControls()
{
    m_frame->layOut();
    const int w = width();
    const int h = height();
    ui->effectView->setGeometry(ui->settingCV->rect());
    ui->alertMessageTF->setGeometry(20, (h - ui->alertMessageTF->height()) / 2, std::max(0, w - 40),
                                    ui->alertMessageTF->height());
    const QSize process = ui->processAlertContentView->sizeHint().expandedTo(QSize(200, 80));
    ui->processAlertContentView->setGeometry((w - process.width()) / 2, (h - process.height()) / 2,
                                             process.width(), process.height());
}

// Touch bar ---------------------------------------------------------------------------------------

platform::TouchBar* AirDeviceRecorderWindow::touchBar()
{
    return m_frame->touchBar(this, kTouchBarItemIdentifier);
}

std::unique_ptr<platform::TouchBar> AirDeviceRecorderWindow::makeTouchBar()
{
    return RecorderWindowFrame::makeTouchBar(this, kTouchBarItemIdentifier);
}

std::unique_ptr<platform::TouchBarItem> AirDeviceRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                       const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    return m_frame->makeTouchBarItem(identifier);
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
    m_frame->hideSettingMenu();
    m_drawTimer->stop();
    m_resizeRedrawTimer->stop();
    clearSessionCallbacks();
    m_device.reset();
    stopAudioPlay();
    m_soundFeed->playbackQueue()->setEnableAudioPlay(false);
    m_frame->windowClosed();
    event->accept();
}

} // namespace app
