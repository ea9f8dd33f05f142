// The device recorder window's recording: the session for the device,
// record, pause and stop, the elapsed time, the error overlay and the result
// handed to the owner.

#include "app/recorders/DeviceRecorderWindow.h"

#include "ui_DeviceRecorderWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/RecordTimer.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/DeviceWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/TitleBar.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace app {

namespace {

using platform::localized;

// The status item's kind for a phone or tablet recording.
constexpr int kDeviceStatusItemKind = 4;

platform::Error noEndError()
{
    return platform::Error::make(QStringLiteral("DeviceRecorderWindow"), -1,
                                 QStringLiteral("The recording did not end after it was stopped"));
}

} // namespace

void DeviceRecorderWindow::startWithDevice(const Device& device)
{
    if (m_recorder)
        return;
    if (device)
        m_videoDevice = device;
    show();
    raise();
    activateWindow();
    ui->audioPlotTime->clear();
    ui->volumePV->setCurrentValue(1.0f);
    m_latestVolume = 1.0f;

    m_recorder = std::make_unique<ScreenRecorder>();
    m_recorder->setCompressLevel(GeneralSettings::defaults().recordQuality());
    m_recorder->setDefaultSavePath(SnapwellModel::shareModel().defaultRecordFilePath());
    m_preview->setPreviewLayer(m_recorder->previewLayer());
    setExportQuality(1);
    m_recorder->setQuality(m_exportQuality);
    QPointer<DeviceRecorderWindow> self(this);
    m_recorder->setPowerHander([self](const QByteArray& samples, float) {
        if (self)
            self->levelArrived(samples);
    });
    connect(m_endWait, &QTimer::timeout, this, [this] {
        if (m_awaitingEnd)
            recordingEnded(QUrl(), noEndError());
    });
    if (m_videoDevice) {
        showDeviceTitle();
        setDidConnect(m_didConnect);
        startSession(true);
    }
}

void DeviceRecorderWindow::levelArrived(const QByteArray& samples)
{
    // The plot stands still before a recording and while it pauses.
    if (samples.isEmpty() || !m_isRecording || m_isPausing)
        return;
    ui->audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                    samples.size() / qsizetype(sizeof(float)));
}

void DeviceRecorderWindow::recordAction()
{
    if (!ui->audioRecordBtn->isEnabled() || !m_recorder)
        return;
    if (m_isRecording) {
        if (m_awaitingEnd)
            return;
        setRecordEnabled(false);
        ui->tb_recordBtn->setEnabled(true);
        m_awaitingEnd = true;
        m_endWait->start();
        m_recorder->stopRecording();
        return;
    }
    if (m_recorder->canStartRecord())
        startRecording();
}

void DeviceRecorderWindow::startRecording()
{
    SNAnalyticsiOSRecord::defaultAnalytics().startRecord();
    m_clock = RecordTimer::timer();
    setMenuLocked(true);
    ui->volumePV->setEnabled(false);
    ui->volumeBtn->setEnabled(false);
    m_recordingDeviceName = m_videoDevice ? m_videoDevice->localizedName() : QString();
    m_titleBar->setButtonsVisible(true, false);

    m_recorder->setVideoPathExtention(
        GeneralSettings::defaults().recordFileType() == 0 ? QStringLiteral("mp4") : QStringLiteral("mov"));
    // A late end of an earlier recording (one that counted as failed) is
    // not this one's.
    const quint64 serial = ++m_recordingSerial;
    QPointer<DeviceRecorderWindow> self(this);
    m_recorder->startRecordScreenWithComplention(
        [self, serial](const QUrl& video, const QUrl&, const std::optional<platform::Error>& error) {
            if (self && self->m_recordingSerial == serial && self->m_isRecording)
                self->recordingEnded(video, error);
        });
    m_clock->startTimerWithBlock([self](unsigned long) {
        if (self)
            self->clockTick();
    });
    setIsRecording(true);
    setIsPausing(false);
}

void DeviceRecorderWindow::clockTick()
{
    if (!m_recorder)
        return;
    const float duration = m_recorder->duration();
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->updateRecordTime(RecordingControlRules::shownSeconds(duration, -1), kDeviceStatusItemKind);
    ui->audioRecordTimeLbl->setText(RecordingControlRules::timeText(duration, -1));
    updateTimeLine();
}

void DeviceRecorderWindow::updateTimeLine()
{
    ui->timeLbl->setText(RecordingControlRules::timeText(m_recorder ? m_recorder->duration() : 0.0f, -1));
}

void DeviceRecorderWindow::pauseAction()
{
    if (!m_isRecording || !m_recorder)
        return;
    if (m_isPausing)
        m_recorder->resumeRecording();
    else
        m_recorder->pauseRecording();
    setIsPausing(!m_isPausing);
}

void DeviceRecorderWindow::pauseRecording()
{
    if (m_isRecording && !m_isPausing)
        pauseAction();
}

void DeviceRecorderWindow::resumeRecording()
{
    if (m_isRecording && m_isPausing)
        pauseAction();
}

void DeviceRecorderWindow::recordingEnded(const QUrl& video, const std::optional<platform::Error>& error)
{
    m_awaitingEnd = false;
    m_endWait->stop();
    m_titleBar->setButtonsVisible(true, true);
    if (error) {
        if (m_recorder->isRecording())
            m_recorder->stopRecording();
        showErrorOverlay(video);
    } else {
        finisedWithVideoURL(video);
        setRecordEnabled(true);
        m_recorder->stopSession();
    }
    setIsRecording(false);
    setIsPausing(false);
    if (m_clock) {
        m_clock->stop();
        m_clock.reset();
    }
}

void DeviceRecorderWindow::showErrorOverlay(const QUrl& video)
{
    ErrorAlertView* overlay = ErrorAlertView::view();
    QPointer<DeviceRecorderWindow> self(this);
    overlay->setHander([self, video](qint64 code) {
        if (self)
            self->errorChosen(code, video);
    });
    overlay->setFileURL(video);
    const bool fileExists = !video.isEmpty() && QFileInfo::exists(video.toLocalFile());
    overlay->setAlertTitle(
        DeviceWindowRules::errorTitle(m_videoDevice != nullptr, fileExists, m_recordingDeviceName));
    overlay->showInView(this);
    m_errorAlertView = overlay;
}

void DeviceRecorderWindow::errorChosen(qint64 code, const QUrl& video)
{
    setRecordEnabled(true);
    ui->audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    if (code == ErrorAlertView::RetryCode && m_videoDevice) {
        // Ready for a new recording on the running session; the file of
        // the failed one stays where it is, unregistered.
        QPointer<DeviceRecorderWindow> self(this);
        platform::Dispatch::async([self] {
            if (!self)
                return;
            self->setMenuLocked(false);
            self->setVolumeControlsEnabled(true);
        });
        return;
    }
    finisedWithVideoURL(code == ErrorAlertView::SaveCode ? video : QUrl());
    if (m_recorder)
        m_recorder->stopSession();
}

void DeviceRecorderWindow::finisedWithVideoURL(const QUrl& video)
{
    if (m_complention)
        m_complention(video, QUrl(), std::nullopt);
}

void DeviceRecorderWindow::finishWithComplention(Complention block)
{
    if (m_settingMenu)
        m_settingMenu->hidden();
    if (m_isRecording) {
        // The recording's end follows its usual way; `block` is not called.
        if (!m_awaitingEnd) {
            m_awaitingEnd = true;
            m_endWait->start();
            m_recorder->stopRecording();
        }
        return;
    }
    if (m_recorder)
        m_recorder->stopSession();
    if (m_complention)
        m_complention(QUrl(), QUrl(), std::nullopt);
    if (block)
        block(QUrl(), QUrl(), std::nullopt);
}

void DeviceRecorderWindow::exit()
{
    finishWithComplention([](const QUrl&, const QUrl&, const std::optional<platform::Error>&) {});
}

void DeviceRecorderWindow::applicationWillTerminate()
{
    if (!m_isRecording)
        return;
    setRecordEnabled(false);
    if (!m_awaitingEnd) {
        m_awaitingEnd = true;
        m_recorder->stopRecording();
    }
    QPointer<DeviceRecorderWindow> self(this);
    waitForRecordingEnd(
        this, [self] { return !self || !self->m_awaitingEnd; }, kEndWaitMs);
}

void DeviceRecorderWindow::setIsRecording(bool recording)
{
    m_isRecording = recording;
    RecorderControlsLook::setRecording(*ui, recording);
    layoutControls();
}

void DeviceRecorderWindow::setIsPausing(bool pausing)
{
    m_isPausing = pausing;
    RecorderControlsLook::setPausing(*ui, pausing);
}

} // namespace app
