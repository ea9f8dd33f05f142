#include "app/recorders/ScreenRecorderWindow.h"

#include "ui_RecordControlWindow.h"
#include "ui_ScreenRecorderSettingPanel.h"
#include "ui_ScreenRecorderWindow.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/AudioListener.h"
#include "app/capture/RecordTimer.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/AudioLinsterWindow.h"
#include "app/recorders/DiskSpaceRules.h"
#include "app/recorders/RecorderDiskCheck.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/RecordingEndWait.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/recorders/ScreenRecordDiskAlertWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/recorders/TimerView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/AlertInableScreenWindow.h"
#include "app/ui/AlertWindow.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/MenuAlertWindow.h"
#include "app/ui/PopMenu.h"
#include "app/ui/SizeInputView.h"
#include "app/ui/UiImages.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowLevel.h"
#include "platform/display/Displays.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/media/MovieWriter.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace app {

namespace {

// The online help on recording classes and meetings; the address is the
// localisation key, so that each language can point at its own page.
const char* const kRecorderHelpAddress =
    "https://www.vidlark.com/help/How-to-record-online-class-or-online-meetings";

void withRecorderStatusItem(const std::function<void(RecordingStatusItem&)>& change)
{
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        change(*item);
}

void hideRecorderStatusTip()
{
    MenuAlertWindow::window()->hidden();
}

} // namespace

// What the steps of one recording share: the kind of capture, the delay of
// the reveal step (written just before it runs) and the clock. Steps that
// wait hold it weakly: a recording that ended or failed drops it.
struct ScreenRecorderWindow::Recording
{
    bool windowCapture = false;
    float revealDelay = 1.5f;
    std::unique_ptr<RecordTimer> clock;
    // Set once the engine was asked to write: from then on the files come
    // through the finish step.
    bool writing = false;
    // Set once the finish step has handed the files over.
    bool finished = false;
};

ScreenRecorderWindow* ScreenRecorderWindow::window()
{
    return new ScreenRecorderWindow;
}

void ScreenRecorderWindow::setFreeDiskSpaceSource(std::function<qint64()> source)
{
    RecorderDiskCheck::setFreeDiskSpaceSource(std::move(source));
}

ScreenRecorderWindow::ScreenRecorderWindow()
    : ui(std::make_unique<Ui::ScreenRecorderWindow>()),
      panelUi(std::make_unique<Ui::ScreenRecorderSettingPanel>()),
      controlUi(std::make_unique<Ui::RecordControlWindow>()), m_settingWindow(std::make_unique<QWidget>()),
      m_recordControlWindow(std::make_unique<QWidget>())
{
    ui->setupUi(this);
    panelUi->setupUi(m_settingWindow.get());
    controlUi->setupUi(m_recordControlWindow.get());
    setUpWindow();
    setUpPicker();
    setUpSettingPanel();
    setUpSizeControls();
    setUpAudioControls();
    setUpQualityAndRateMenus();
    setUpHint();
    setUpCameraControls();
    setUpControlWindow();
    setUpDevices();
    setUpObservers();
}

ScreenRecorderWindow::~ScreenRecorderWindow()
{
    tearDown();
}

// Parts ---------------------------------------------------------------------------------

SelectRectView* ScreenRecorderWindow::selectView() const
{
    return ui->selectView;
}
QPushButton* ScreenRecorderWindow::recordBtn() const
{
    return panelUi->recordBtn;
}
QPushButton* ScreenRecorderWindow::rcPauseBtn() const
{
    return controlUi->rcPauseBtn;
}
QPushButton* ScreenRecorderWindow::rcStartBtn() const
{
    return controlUi->rcStartBtn;
}
QLabel* ScreenRecorderWindow::rcTimeLbl() const
{
    return controlUi->rcTimeLbl;
}
QLabel* ScreenRecorderWindow::timeLbl() const
{
    return ui->timeLbl;
}
QPushButton* ScreenRecorderWindow::tbRecordBtn() const
{
    return ui->tb_recordBtn;
}
QWidget* ScreenRecorderWindow::helpAlertView() const
{
    return ui->helpAlertView;
}
BasePopView* ScreenRecorderWindow::exportSelectPop() const
{
    return panelUi->exportSelectPop;
}
BasePopView* ScreenRecorderWindow::fpsSelectPop() const
{
    return panelUi->fpsSelectPop;
}
BasePopView* ScreenRecorderWindow::recordTypePop() const
{
    return panelUi->recordTypePop;
}
SizeInputView* ScreenRecorderWindow::widthInput() const
{
    return panelUi->widthInput;
}
SizeInputView* ScreenRecorderWindow::heightInput() const
{
    return panelUi->heightInput;
}
VolumeBtn* ScreenRecorderWindow::volumeBtn() const
{
    return panelUi->volumeBtn;
}
QLabel* ScreenRecorderWindow::audioDeviceSelectTitleTF() const
{
    return panelUi->audioDeviceSelectTitleTF;
}
QPushButton* ScreenRecorderWindow::systemAudioAlertBtn() const
{
    return panelUi->systemAudioAlertBtn;
}
QPushButton* ScreenRecorderWindow::audioInableBtn() const
{
    return panelUi->audioInableBtn;
}
ScreenRecordDiskAlertWindow* ScreenRecorderWindow::diskAlertWindow() const
{
    return m_diskAlertWindow;
}
TimerView* ScreenRecorderWindow::timerView() const
{
    return m_timerView;
}

// Life cycle ------------------------------------------------------------------------------

void ScreenRecorderWindow::start()
{
    show();
    raise();
    activateWindow();
    setStartSeconds(-1);
    setRecordDuration(-1);
    makeRecorderIfNeeded();

    GeneralSettings& settings = GeneralSettings::defaults();
    const QRectF last = settings.lastRecordFrame();
    if (settings.rememberLastRecordPosition() && !last.isNull()) {
        QScreen* screen = platform::Displays::screenForDisplay(settings.lastRecordScreenID());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            setGeometry(screen->geometry());
        selectView()->selectCropRect(last);
    }
}

void ScreenRecorderWindow::makeRecorderIfNeeded()
{
    if (m_recorder)
        return;
    m_recorder = std::make_unique<ScreenRecorder>();
    m_recorder->setCompressLevel(GeneralSettings::defaults().recordQuality());
    m_recorder->setDefaultSavePath(SnapwellModel::shareModel().defaultRecordFilePath());
}

bool ScreenRecorderWindow::isRecording() const
{
    return m_recorder && m_recorder->isRunning();
}

QRectF ScreenRecorderWindow::cropRect() const
{
    return selectView() ? selectView()->cropRect() : QRectF();
}

QSizeF ScreenRecorderWindow::windowSizeF() const
{
    return QSizeF(size());
}

void ScreenRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    selectView()->setGeometry(rect());
    ui->helpAlertView->move((width() - ui->helpAlertView->width()) / 2,
                            (height() - ui->helpAlertView->height()) / 2);
}

// Record button and disk space ---------------------------------------------------------------

double ScreenRecorderWindow::getMemorySize() const
{
    return DiskSpaceRules::getMemorySize(GeneralSettings::defaults().recordQuality());
}

bool ScreenRecorderWindow::canScreen(double bytes) const
{
    return bytes < getMemorySize();
}

void ScreenRecorderWindow::recordAction()
{
    hideTips();
    if (isRecording()) {
        recordScreenRedy();
        return;
    }
    const qint64 free = RecorderDiskCheck::freeDiskSpace();
    switch (DiskSpaceRules::diskCheckFor(free, GeneralSettings::defaults().recordQuality())) {
    case DiskSpaceRules::DiskCheck::Start:
        recordScreenRedy();
        break;
    case DiskSpaceRules::DiskCheck::CannotStart:
        cancelAction();
        showCannotStartAlert();
        break;
    case DiskSpaceRules::DiskCheck::Estimate:
        showEstimateAlert(free);
        break;
    }
}

void ScreenRecorderWindow::showCannotStartAlert()
{
    // The window's use has ended: the alert stands alone and goes with its button.
    ScreenRecordDiskAlertWindow* alert = ScreenRecordDiskAlertWindow::window();
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->showAlert();
    alert->setAlertType(3);
    alert->setBtnClickHandle([alert](qint64) { alert->close(); });
}

void ScreenRecorderWindow::showEstimateAlert(qint64 freeBytes)
{
    if (!m_diskAlertWindow) {
        m_diskAlertWindow = ScreenRecordDiskAlertWindow::window();
        m_diskAlertWindow->showForView(selectView());
    }
    m_diskAlertWindow->show();
    m_diskAlertWindow->setAlertType(1);
    m_diskAlertWindow->alertMemoryString(
        DiskSpaceRules::remainingTimeText(freeBytes, GeneralSettings::defaults().recordQuality()));
    QPointer<ScreenRecorderWindow> self(this);
    m_diskAlertWindow->setBtnClickHandle([self](qint64 code) {
        if (!self)
            return;
        ChildWindows::removeChildWindow(self, self->m_diskAlertWindow);
        if (code == ScreenRecordDiskAlertWindow::ContinueCode)
            self->recordScreenRedy();
        else if (code == ScreenRecordDiskAlertWindow::ExitCode)
            self->cancelAction();
    });
}

void ScreenRecorderWindow::recordScreenRedy()
{
    ui->helpAlertView->hide();
    closeMenus();
    hideScheduleWindow();
    if (!recordBtn()->isEnabled() || m_isProcessing)
        return;
    if (isRecording()) {
        if (m_timerView && m_timerView->isVisable())
            cancelTimerView();
        stopNow();
        return;
    }
    startRecording();
}

// Starting ------------------------------------------------------------------------------------

void ScreenRecorderWindow::startRecording()
{
    SNAnalyticsScreenRecord::defaultAnalytics().startRecord();
    cameraRecordingStarts();
    invalidateStartTimer();
    m_settingWindow->hide();
    if (m_listener)
        m_listener->setListener(nullptr);
    AutoAudioCenter::defaultCenter().deviceCenter().setInputVolume(1.0f);
    setIgnoresMouseEvents(true);

    GeneralSettings& settings = GeneralSettings::defaults();
    SelectRectView* picker = selectView();
    settings.setLastRecordFrame(picker->selectRect());
    settings.setLastRecordScreenID(picker->displayID());

    m_recording = std::make_shared<Recording>();
    m_recording->clock = RecordTimer::timer();

    const int quality = RecorderPanelRules::qualityIndexOf(
        exportSelectPop()->items().value(qsizetype(exportSelectPop()->indexOfSelected())));
    m_recorder->setQuality(quality);

    QList<ScreenRecorder::Device> audios;
    std::optional<AudioCaptureDevice> source;
    if (m_recordType & 0x3) {
        switch (m_recordType) {
        case 1:
            source = AudioCaptureDevice::defaultMicDevice();
            break;
        case 2:
            source = AudioCaptureDevice::plugDevice();
            break;
        case 3:
            source = AudioCaptureDevice::aggDevice();
            break;
        default:
            break;
        }
    } else {
        source = m_audioDevice;
    }
    if (source) {
        if (ScreenRecorder::Device device = ScreenRecorder::captureDeviceForAudio(*source))
            audios.append(device);
    }
    settings.setRecordAudioType(quint64(m_recordType));

    const QString extention = settings.recordFileType() == 0 ? QStringLiteral("mp4") : QStringLiteral("mov");
    QPointer<ScreenRecorderWindow> self(this);
    auto started = [self](bool ok) {
        if (self)
            self->sessionStarted(ok);
    };
    m_recording->windowCapture = picker->selectWindow() != 0 && recordTypePop()->indexOfSelected() == 0;
    if (m_recording->windowCapture) {
        setCollectionBehavior(m_collectionBehavior & ~kJoinAllSpaces);
        m_recorder->setNeedBestResolution(
            RecorderPanelRules::needsBestResolution(quality, picker->selectRect().size()));
        m_recorder->setRenderRect(cameraRenderRect());
        m_recorder->setFps(RecorderPanelRules::fpsFromEntry(m_selectFPS));
        m_recorder->setVideoPathExtention(extention);
        m_recorder->startSessionWithWindow(
            picker->selectWindow(), audios,
            [self](platform::WindowNumber, bool visible) {
                if (self)
                    self->windowVisibilityChanged(visible);
            },
            started);
    } else {
        setCollectionBehavior(m_collectionBehavior | kJoinAllSpaces);
        picker->setSelectWindow(0);
        m_recorder->setFps(RecorderPanelRules::fpsFromEntry(m_selectFPS));
        m_recorder->setVideoPathExtention(extention);
        settings.setLastRecordFrame(picker->selectRect());
        const QRectF crop =
            RecordingControlRules::displayCrop(picker->selectRect(), windowSizeF(), devicePixelRatioF());
        m_recorder->startSessionWithDisplayID(picker->displayID(), audios, crop, settings.captureMouseClick(),
                                              started);
    }
}

void ScreenRecorderWindow::sessionStarted(bool started)
{
    if (!m_recording)
        return;
    if (!started) {
        sessionFailed();
        return;
    }
    hideRecorderStatusTip();
    selectView()->setPickerEnabled(false);

    m_timerView = TimerView::view();
    withRecorderStatusItem([](RecordingStatusItem& item) { item.setIsTimerView(true); });
    m_timerView->setShowStatusBarIcon(true);
    m_timerView->setSeconds(3);
    QPointer<ScreenRecorderWindow> self(this);
    m_timerView->setHander([self] {
        if (self)
            self->countdownEnded();
    });
    if (GeneralSettings::defaults().showTimerAnimated()) {
        m_timerView->showInView(this, cropRect());
        m_timerView->setAttributedAlertString(timerAlertTitle(true));
        m_timerView->setSubAttributeString(timerAlertTitle(false));
        m_timerView->startTimer();
    } else {
        // No countdown: the view never shows.
        delete m_timerView.data();
        countdownEnded();
    }
}

// The engine did not start: say so and give the window back for adjusting.
void ScreenRecorderWindow::sessionFailed()
{
    m_recording.reset();
    m_recorder->stopSession();
    setIgnoresMouseEvents(false);
    selectView()->setPickerEnabled(true);
    recordBtn()->setEnabled(true);
    if (selectView()->didFinishPicker())
        m_settingWindow->show();

    presentGeneralAlert(
        {{kAlertWindowTitleKey, platform::localized("The recording could not start.")},
         {kAlertWindowSubTitleKey, platform::localized("The screen or the sound source could not be opened. "
                                                       "Please check them and try again.")},
         {kAlertWindowConfirmBtnKey, platform::localized("OK")}},
        nullptr);
}

void ScreenRecorderWindow::presentGeneralAlert(const QVariantMap& info,
                                               const std::function<void(qint64)>& answered)
{
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict(info);
    alert->setOperationHandle([answered](FileNotFoundWindow* window, qint64 code) {
        setWindowLevel(window, kNormalWindowLevel);
        window->close();
        if (answered)
            answered(code);
    });
    setWindowLevel(alert, kMainMenuWindowLevel);
    alert->show();
    if (const QScreen* screen = alert->screen())
        alert->move(screen->availableGeometry().center() - alert->rect().center());
    alert->raise();
}

void ScreenRecorderWindow::countdownEnded()
{
    const std::shared_ptr<Recording> recording = m_recording;
    if (!recording)
        return;
    const unsigned channels = m_recorder->audioChannelCount();
    const float volume =
        recording->windowCapture && !volumeBtn()->audioEnabled() ? 0.0f : volumeBtn()->volume();
    for (unsigned i = 0; i < channels; ++i)
        m_recorder->setVolume(volume, i);

    recording->revealDelay = recording->windowCapture ? 1.5f : 2.5f;
    reveal();
    platform::Dispatch::after(
        3, [] { withRecorderStatusItem([](RecordingStatusItem& item) { item.setIsTimerView(false); }); });

    QPointer<ScreenRecorderWindow> self(this);
    std::weak_ptr<Recording> weak = recording;
    auto startWriting = [self, weak] {
        const std::shared_ptr<Recording> alive = weak.lock();
        if (!self || !alive || self->m_recording != alive)
            return;
        alive->writing = true;
        self->m_recorder->startRecordScreenWithComplention(
            [self](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
                if (self)
                    self->finishStep(video, audio, error);
            });
        alive->clock->startTimerWithBlock([self](unsigned long) {
            if (self)
                self->clockTick();
        });
    };
    if (recording->windowCapture)
        platform::Dispatch::async(startWriting);
    else
        platform::Dispatch::after(1.5, startWriting);
}

void ScreenRecorderWindow::reveal()
{
    withRecorderStatusItem([](RecordingStatusItem& item) {
        item.setEnabled(false);
        item.setScreenRecording(true);
        item.setScreenPausing(false);
    });
    setEnableControl(false);
    m_recordControlWindow->setVisible(isRecording());
    updateControlWindowFrame();

    QPointer<ScreenRecorderWindow> self(this);
    platform::Dispatch::after(m_recording->revealDelay, [self] {
        if (!self || !self->m_recordControlWindow)
            return;
        withRecorderStatusItem([](RecordingStatusItem& item) { item.setEnabled(true); });
        self->setEnableControl(true);
        self->m_recordControlWindow->raise();
    });
}

void ScreenRecorderWindow::clockTick()
{
    if (!m_recorder)
        return;
    const float duration = m_recorder->duration();
    const quint64 shown = RecordingControlRules::shownSeconds(duration, m_recordDuration);
    withRecorderStatusItem([shown](RecordingStatusItem& item) { item.updateRecordTime(shown, 1); });
    updateTimeLine();
    if (RecordingControlRules::lengthReached(duration, m_recordDuration))
        recordAction();
}

// Stopping -------------------------------------------------------------------------------------

void ScreenRecorderWindow::stopNow()
{
    recordBtn()->setEnabled(false);
    withRecorderStatusItem([](RecordingStatusItem& item) { item.setEnabled(false); });
    setEnableControl(false);
    m_isProcessing = true;
    hideTransformBtn();
    if (m_recording && m_recording->writing) {
        // The files follow through the finish step, also when the engine has
        // already ended the recording (the sound routing finishes it when the
        // program quits).
        if (m_recorder->isRecording())
            m_recorder->stopRecording();
        return;
    }
    // Stopped before anything was written (during the count or the wait
    // before writing): nothing will follow, so the window's use ends here.
    finishStep(QUrl(), QUrl(), std::nullopt);
}

void ScreenRecorderWindow::finishStep(const QUrl& video, const QUrl& audio,
                                      const std::optional<platform::Error>& error)
{
    const std::shared_ptr<Recording> recording = std::exchange(m_recording, nullptr);
    if (m_recorder)
        m_recorder->stopSession();
    selectView()->removeMonitor();
    m_isProcessing = true;
    if (recording)
        recording->finished = true;
    QPointer<ScreenRecorderWindow> self(this);
    if (m_complention)
        m_complention(video, audio, error);
    if (!self)
        return;
    setStartSeconds(-1);
    setRecordDuration(-1);
    recordBtn()->setEnabled(true);
    tbRecordBtn()->setIcon(UiImages::icon(QStringLiteral("record_btn_stop")));
    if (recording && recording->clock)
        recording->clock->stop();

    if (recording && !recording->windowCapture && error &&
        error->code == platform::media::MovieWriter::kErrorDiskFull) {
        ScreenRecordDiskAlertWindow* alert = ScreenRecordDiskAlertWindow::window();
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->showAlert();
        alert->setAlertType(2);
        alert->setBtnClickHandle([alert](qint64) { alert->close(); });
    }
}

void ScreenRecorderWindow::finishWithComplention(Complention block)
{
    endSchedule();
    if (m_timerView && m_timerView->isVisable())
        cancelTimerView();
    if (!recordBtn()->isEnabled() || m_isProcessing)
        return;
    withRecorderStatusItem([](RecordingStatusItem& item) { item.setEnabled(false); });
    setEnableControl(false);
    if (isRecording()) {
        stopNow();
        return;
    }
    if (m_recorder)
        m_recorder->stopSession();
    stopPreview();
    hideRecorderStatusTip();
    selectView()->removeMonitor();
    QPointer<ScreenRecorderWindow> self(this);
    if (m_complention)
        m_complention(QUrl(), QUrl(), std::nullopt);
    if (self && block)
        block(QUrl(), QUrl(), std::nullopt);
}

void ScreenRecorderWindow::exit()
{
    finishWithComplention([](const QUrl&, const QUrl&, const std::optional<platform::Error>&) {});
}

void ScreenRecorderWindow::cancelAction()
{
    hideTips();
    if (m_audioDeviceSelectPopMenu)
        m_audioDeviceSelectPopMenu->hidden();
    hideCameraMenu();
    if (m_startSeconds < 0) {
        exit();
        return;
    }
    QPointer<ScreenRecorderWindow> self(this);
    cancelWithComplention([self](bool confirmed) {
        if (self && confirmed)
            self->exit();
    });
}

void ScreenRecorderWindow::applicationWillTerminate()
{
    const std::shared_ptr<Recording> recording = m_recording;
    if (!recording)
        return;
    if (m_timerView && m_timerView->isVisable())
        cancelTimerView();
    if (!m_isProcessing)
        stopNow();
    waitForRecordingEnd(this, [recording] { return recording->finished; }, kTerminateWaitMs);
}

void ScreenRecorderWindow::cancelTimerView()
{
    if (!m_timerView)
        return;
    m_timerView->setHander(nullptr);
    m_timerView->removeFromSuperview();
    m_timerView->deleteLater();
    m_timerView = nullptr;
}

void ScreenRecorderWindow::hideAdvice()
{
    if (m_audioAlertWindow) {
        m_audioAlertWindow->hidden();
        m_audioAlertWindow = nullptr;
    }
}

void ScreenRecorderWindow::hideTips()
{
    hideAdvice();
    if (m_audioCheckWindow) {
        m_audioCheckWindow->hidden();
        m_audioCheckWindow->deleteLater();
        m_audioCheckWindow = nullptr;
    }
}

void ScreenRecorderWindow::closeMenus()
{
    exportSelectPop()->reset();
    fpsSelectPop()->reset();
    recordTypePop()->reset();
    if (m_sizeSelectPop)
        m_sizeSelectPop->hidden();
    if (m_audioDeviceSelectPopMenu)
        m_audioDeviceSelectPopMenu->hidden();
    hideCameraMenu();
}

void ScreenRecorderWindow::setIgnoresMouseEvents(bool ignores)
{
    if (QWindow* handle = windowHandle())
        handle->setFlag(Qt::WindowTransparentForInput, ignores);
    else
        setWindowFlag(Qt::WindowTransparentForInput, ignores);
}

// Other actions -----------------------------------------------------------------------------------

void ScreenRecorderWindow::settingAction()
{
    PreferencesPresenter* preferences = RecorderSurroundings::preferences();
    if (!preferences)
        return;
    setWindowLevel(this, kModalPanelWindowLevel);
    QWidget* window = preferences->preferencesWindow();
    setWindowLevel(window, kMainMenuWindowLevel);
    window->show();
    window->raise();
    QPointer<ScreenRecorderWindow> self(this);
    preferences->setDisapperHander([self, preferences](QWidget* shown) {
        setWindowLevel(shown, kNormalWindowLevel);
        if (self)
            setWindowLevel(self, kMainMenuWindowLevel);
        // Last: this clears the handler that runs now.
        preferences->setDisapperHander(nullptr);
    });
}

void ScreenRecorderWindow::showFilelistAction()
{
    if (m_showFileListHandle)
        m_showFileListHandle();
}

void ScreenRecorderWindow::helpAction()
{
    hideAdvice();
    QDesktopServices::openUrl(QUrl(platform::localized(kRecorderHelpAddress)));
}

// Close and tear-down -------------------------------------------------------------------------------

void ScreenRecorderWindow::closeEvent(QCloseEvent* event)
{
    closeMenus();
    if (isVisible()) {
        exit();
        event->ignore();
        return;
    }
    tearDown();
    event->accept();
}

void ScreenRecorderWindow::tearDown()
{
    hideTips();
    endSchedule();
    m_alertNewWindow.reset();
    m_observers.clear();
    if (m_recorder) {
        m_recorder->stopSession();
        m_recorder->setPauseHander(nullptr);
        m_recorder->setTimeHander(nullptr);
        m_recorder->setPowerHander(nullptr);
        m_recorder.reset();
    }
    m_recording.reset();
    cancelTimerView();
    if (SelectRectView* picker = selectView()) {
        picker->setSelectHander(nullptr);
        picker->setQuitHander(nullptr);
        picker->setShouldUpdateHander(nullptr);
        picker->setScaleSelectRectHandle(nullptr);
    }
    // A size field reports an edit when it loses the focus as the panel
    // closes; the menus it would reach are gone by then.
    widthInput()->setHander(nullptr);
    heightInput()->setHander(nullptr);
    volumeBtn()->setValueHander(nullptr);
    m_sizeSelectPop.reset();
    m_audioDeviceSelectPopMenu.reset();
    delete m_diskAlertWindow.data();
    // Closed here, released with the window: late calls still find them.
    m_settingWindow->close();
    m_recordControlWindow->close();
    stopListener();
    tearDownCamera();
}

} // namespace app
