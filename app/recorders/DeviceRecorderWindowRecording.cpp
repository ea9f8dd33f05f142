// The device recorder window's recording: the session for the device,
// record, pause and stop, the elapsed time, the error overlay and the result
// handed to the owner.

#include "app/recorders/DeviceRecorderWindow.h"

#include "ui_DeviceRecorderWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/DeviceWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/ui/TitleBar.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace app {

namespace {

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
    if (m_capture)
        return;
    if (device)
        m_videoDevice = device;
    m_frame->present();
    m_frame->resetVolume();

    QPointer<DeviceRecorderWindow> self(this);
    m_capture.make(m_preview, [self](const QByteArray& samples) {
        if (self)
            self->m_frame->showLevel(samples);
    });
    setExportQuality(1);
    connect(m_endWait, &QTimer::timeout, this, [this] {
        if (m_capture.awaitingEnd())
            recordingEnded(QUrl(), noEndError());
    });
    if (m_videoDevice) {
        showDeviceTitle();
        setDidConnect(m_didConnect);
        startSession(true);
    }
}

void DeviceRecorderWindow::recordAction()
{
    if (!ui->audioRecordBtn->isEnabled() || !m_capture)
        return;
    if (isRecording()) {
        if (m_capture.awaitingEnd())
            return;
        m_frame->setRecordEnabled(false);
        ui->tb_recordBtn->setEnabled(true);
        stopWithEndWait();
        return;
    }
    if (recorder()->canStartRecord())
        startRecording();
}

void DeviceRecorderWindow::stopWithEndWait()
{
    if (m_capture.stopOnce())
        m_endWait->start();
}

void DeviceRecorderWindow::startRecording()
{
    SNAnalyticsiOSRecord::defaultAnalytics().startRecord();
    setMenuLocked(true);
    m_frame->setVolumeControlsEnabled(false);
    m_recordingDeviceName = m_videoDevice ? m_videoDevice->localizedName() : QString();
    m_frame->titleBar()->setButtonsVisible(true, false);

    // A late end of an earlier recording (one that counted as failed) is
    // not this one's.
    const quint64 serial = ++m_recordingSerial;
    QPointer<DeviceRecorderWindow> self(this);
    m_capture.startRecording(
        [self, serial](const QUrl& video, const QUrl&, const std::optional<platform::Error>& error) {
            if (self && self->m_recordingSerial == serial && self->isRecording())
                self->recordingEnded(video, error);
        },
        [self](float duration) {
            if (self)
                self->m_frame->showRecordTime(duration, kDeviceStatusItemKind);
        });
    setIsRecording(true);
    setIsPausing(false);
}

void DeviceRecorderWindow::updateTimeLine()
{
    m_frame->showStripTime(m_capture.duration());
}

void DeviceRecorderWindow::pauseAction()
{
    if (!isRecording() || !m_capture)
        return;
    m_capture.setPaused(!isPausing());
    setIsPausing(!isPausing());
}

void DeviceRecorderWindow::pauseRecording()
{
    if (isRecording() && !isPausing())
        pauseAction();
}

void DeviceRecorderWindow::resumeRecording()
{
    if (isRecording() && isPausing())
        pauseAction();
}

void DeviceRecorderWindow::recordingEnded(const QUrl& video, const std::optional<platform::Error>& error)
{
    m_capture.recordingEnded();
    m_endWait->stop();
    m_frame->titleBar()->setButtonsVisible(true, true);
    if (error) {
        if (recorder()->isRecording())
            recorder()->stopRecording();
        showErrorOverlay(video);
    } else {
        finisedWithVideoURL(video);
        m_frame->setRecordEnabled(true);
        m_capture.stopSession();
    }
    setIsRecording(false);
    setIsPausing(false);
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
    m_frame->setRecordEnabled(true);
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
    m_capture.stopSession();
}

void DeviceRecorderWindow::finisedWithVideoURL(const QUrl& video)
{
    if (m_complention)
        m_complention(video, QUrl(), std::nullopt);
}

void DeviceRecorderWindow::finishWithComplention(Complention block)
{
    m_frame->hideSettingMenu();
    if (isRecording()) {
        // The recording's end follows its usual way; `block` is not called.
        stopWithEndWait();
        return;
    }
    m_capture.stopSession();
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
    if (!isRecording())
        return;
    m_frame->setRecordEnabled(false);
    m_capture.stopOnce();
    m_capture.waitForEnd(this, kEndWaitMs);
}

void DeviceRecorderWindow::setIsRecording(bool recording)
{
    m_frame->setRecording(recording);
    layoutControls();
}

void DeviceRecorderWindow::setIsPausing(bool pausing)
{
    m_frame->setPausing(pausing);
}

} // namespace app
