// The camera recorder window's recording: the preview session, record,
// pause and stop, the elapsed time, the disk check, the error overlay and
// the result handed to the owner.

#include "app/recorders/CameraRecorderWindow.h"

#include "ui_CameraRecorderWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/RecordTimer.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/RecorderDiskCheck.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/PopMenuNew.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>
#include <QPushButton>

namespace app {

namespace {

using platform::localized;

// The elapsed time as the window, the touch bar and the status item show it.
QString elapsedText(float duration)
{
    return RecordingControlRules::timeText(duration, -1);
}

} // namespace

void CameraRecorderWindow::start()
{
    if (m_recorder)
        return;
    show();
    raise();
    activateWindow();
    ui->audioPlotTime->clear();

    m_recorder = std::make_unique<ScreenRecorder>();
    m_recorder->setCompressLevel(GeneralSettings::defaults().recordQuality());
    m_recorder->setDefaultSavePath(SnapwellModel::shareModel().defaultRecordFilePath());
    m_preview->setPreviewLayer(m_recorder->previewLayer());
    setExportQuality(1);
    m_recorder->setQuality(m_exportQuality);
    QPointer<CameraRecorderWindow> self(this);
    m_recorder->setPowerHander([self](const QByteArray& samples, float) {
        if (self)
            self->levelArrived(samples);
    });
    if (m_videoDevice) {
        startSession();
        showTransformBtn();
        fitToCamera(CameraWindowRules::Placement::Top);
    }
}

void CameraRecorderWindow::levelArrived(const QByteArray& samples)
{
    // The plot stands still before a recording and while it pauses.
    if (samples.isEmpty() || !m_isRecording || m_isPausing)
        return;
    ui->audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                    samples.size() / qsizetype(sizeof(float)));
}

void CameraRecorderWindow::recordAction()
{
    if (m_settingMenu)
        m_settingMenu->hidden();
    if (!ui->audioRecordBtn->isEnabled() || !m_recorder)
        return;
    if (m_isRecording) {
        stopOnce();
        ui->transformBtn->setVisible(ui->settingCV->isVisible());
        return;
    }
    QPointer<CameraRecorderWindow> self(this);
    if (!diskCheck().passes([self] {
            if (self)
                self->recordAction();
        }))
        return;
    startRecording();
}

void CameraRecorderWindow::startRecording()
{
    ui->transformBtn->hide();
    SNAnalytics::trackEvent(
        QStringLiteral("CMirror"),
        {{QStringLiteral("Status"), m_transformState ? QStringLiteral("on") : QStringLiteral("off")}});
    SNAnalyticsCameraRecord::defaultAnalytics().startRecord();
    m_clock = RecordTimer::timer();
    if (m_settingMenu)
        m_settingMenu->setEditEnable(false);
    m_titleBar->setButtonsVisible(true, false);

    const QList<QPushButton*> buttons{ui->audioRecordBtn, ui->tb_recordBtn, ui->audioRecordPauseBtn,
                                      ui->tb_recordPauseBtn};
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    QPointer<CameraRecorderWindow> self(this);
    platform::Dispatch::after(kButtonsRestSeconds, [self, buttons] {
        if (!self)
            return;
        for (QPushButton* button : buttons)
            button->setEnabled(true);
    });

    m_recorder->setVideoPathExtention(
        GeneralSettings::defaults().recordFileType() == 0 ? QStringLiteral("mp4") : QStringLiteral("mov"));
    m_recorder->startRecordScreenWithComplention(
        [self](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
            if (self)
                self->recordingEnded(video, audio, error);
        });
    m_clock->startTimerWithBlock([self](unsigned long) {
        if (self)
            self->clockTick();
    });
    setIsRecording(true);
    setIsPausing(false);
}

void CameraRecorderWindow::stopOnce()
{
    // Several stops (the button, the status item, quitting) end a recording once.
    if (m_awaitingEnd)
        return;
    m_awaitingEnd = true;
    m_recorder->stopRecording();
}

void CameraRecorderWindow::clockTick()
{
    if (!m_recorder)
        return;
    const float duration = m_recorder->duration();
    ui->audioRecordTimeLbl->setText(elapsedText(duration));
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->updateRecordTime(RecordingControlRules::shownSeconds(duration, -1), 2);
    updateTimeLine();
}

void CameraRecorderWindow::updateTimeLine()
{
    ui->timeLbl->setText(elapsedText(m_recorder ? m_recorder->duration() : 0.0f));
}

void CameraRecorderWindow::pauseAction()
{
    if (m_settingMenu)
        m_settingMenu->hidden();
    if (!m_isRecording || !m_recorder)
        return;
    if (m_isPausing)
        m_recorder->resumeRecording();
    else
        m_recorder->pauseRecording();
    setIsPausing(!m_isPausing);
}

void CameraRecorderWindow::pauseRecording()
{
    if (m_isRecording && !m_isPausing)
        pauseAction();
}

void CameraRecorderWindow::resumeRecording()
{
    if (m_isRecording && m_isPausing)
        pauseAction();
}

void CameraRecorderWindow::recordingEnded(const QUrl& video, const QUrl& audio,
                                          const std::optional<platform::Error>& error)
{
    m_awaitingEnd = false;
    if (error) {
        if (m_isRecording && m_recorder->isRecording())
            m_recorder->stopRecording();
        ErrorAlertView* overlay = ErrorAlertView::view();
        overlay->setFileURL(video);
        overlay->setAlertTitle(localized("Something wrong with camera recording..."));
        QPointer<CameraRecorderWindow> self(this);
        overlay->setHander([self, video, audio, error = *error](qint64 code) {
            if (self)
                self->errorChosen(code, video, audio, error);
        });
        overlay->showInView(this);
        m_errorAlertView = overlay;
    } else {
        deliver(video, audio, std::nullopt);
        m_recorder->stopSession();
    }
    setIsRecording(false);
    setIsPausing(false);
    if (m_clock) {
        m_clock->stop();
        m_clock.reset();
    }
}

void CameraRecorderWindow::errorChosen(qint64 code, const QUrl& video, const QUrl& audio,
                                       const platform::Error& error)
{
    switch (code) {
    case ErrorAlertView::RetryCode:
        if (m_settingMenu)
            m_settingMenu->setEditEnable(true);
        m_titleBar->setButtonsVisible(true, true);
        return;
    case ErrorAlertView::SaveCode:
        deliver(video, audio, error);
        break;
    default:
        deliver({}, {}, error);
        break;
    }
    if (m_recorder)
        m_recorder->stopSession();
}

void CameraRecorderWindow::deliver(const QUrl& video, const QUrl& audio,
                                   const std::optional<platform::Error>& error)
{
    if (m_complention)
        m_complention(video, audio, error);
}

void CameraRecorderWindow::finishWithComplention(Complention block)
{
    if (m_settingMenu)
        m_settingMenu->hidden();
    if (m_isRecording) {
        stopOnce();
        return;
    }
    if (m_recorder)
        m_recorder->stopSession();
    deliver({}, {}, std::nullopt);
    if (block)
        block({}, {}, std::nullopt);
}

void CameraRecorderWindow::exit()
{
    finishWithComplention([](const QUrl&, const QUrl&, const std::optional<platform::Error>&) {});
}

void CameraRecorderWindow::applicationWillTerminate()
{
    if (!m_isRecording)
        return;
    stopOnce();
    ui->transformBtn->setVisible(ui->settingCV->isVisible());
    QPointer<CameraRecorderWindow> self(this);
    waitForRecordingEnd(
        this, [self] { return !self || !self->m_awaitingEnd; }, kTerminateWaitMs);
}

void CameraRecorderWindow::setIsRecording(bool recording)
{
    m_isRecording = recording;
    const QString image =
        recording ? QStringLiteral("record_btn_stop_36.pdf") : QStringLiteral("record_btn_strat_36.pdf");
    setImage(ui->audioRecordBtn, image);
    setImage(ui->tb_recordBtn, image);

    // While recording the pause button stands left of the stop button; the
    // record button takes its place otherwise.
    ui->audioRecordPauseBtn->setVisible(recording);
    QRect frame = ui->audioRecordPauseBtn->geometry();
    if (recording)
        frame.translate(ui->audioRecordBtn->width() + 10, 0);
    ui->audioRecordBtn->setGeometry(frame);
    layoutControls();

    ui->tb_recordPauseBtn->setVisible(recording);
    ui->recordTouchBar->resize(recording ? kTouchBarRecordingWidth : kTouchBarWidth,
                               ui->recordTouchBar->height());
    const int buttonWidth = ui->tb_recordBtn->width();
    ui->tb_recordBtn->move(recording ? buttonWidth + 10 : 0, 0);
    ui->timeLbl->move(ui->tb_recordBtn->x() + buttonWidth + 10, 0);
}

void CameraRecorderWindow::setIsPausing(bool pausing)
{
    m_isPausing = pausing;
    const QString image =
        pausing ? QStringLiteral("record_btn_resume_36.pdf") : QStringLiteral("record_btn_pause_36.pdf");
    setImage(ui->audioRecordPauseBtn, image);
    setImage(ui->tb_recordPauseBtn, image);
}

} // namespace app
