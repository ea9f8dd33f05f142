// The camera recorder window's recording: the preview session, record,
// pause and stop, the elapsed time, the disk check, the error overlay and
// the result handed to the owner.

#include "app/recorders/CameraRecorderWindow.h"

#include "ui_CameraRecorderWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/RecorderDiskCheck.h"
#include "app/ui/PopMenuNew.h"
#include "app/ui/TitleBar.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QPushButton>

namespace app {

namespace {

using platform::localized;

// The status item's kind for a camera recording.
constexpr int kCameraStatusItemKind = 2;

} // namespace

void CameraRecorderWindow::start()
{
    if (m_capture)
        return;
    m_frame->present();
    QPointer<CameraRecorderWindow> self(this);
    m_capture.make(m_preview, [self](const QByteArray& samples) {
        if (self)
            self->m_frame->showLevel(samples);
    });
    setExportQuality(1);
    if (m_videoDevice) {
        startSession();
        showTransformBtn();
        fitToCamera(CameraWindowRules::Placement::Top);
    }
}

void CameraRecorderWindow::recordAction()
{
    m_frame->hideSettingMenu();
    if (!ui->audioRecordBtn->isEnabled() || !m_capture)
        return;
    if (isRecording()) {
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
    if (PopMenuNew* menu = settingMenu())
        menu->setEditEnable(false);
    m_frame->titleBar()->setButtonsVisible(true, false);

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

    m_capture.startRecording(
        [self](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
            if (self)
                self->recordingEnded(video, audio, error);
        },
        [self](float duration) {
            if (self)
                self->m_frame->showRecordTime(duration, kCameraStatusItemKind);
        });
    setIsRecording(true);
    setIsPausing(false);
}

void CameraRecorderWindow::stopOnce()
{
    m_capture.stopOnce();
}

void CameraRecorderWindow::updateTimeLine()
{
    m_frame->showStripTime(m_capture.duration());
}

void CameraRecorderWindow::pauseAction()
{
    m_frame->hideSettingMenu();
    if (!isRecording() || !m_capture)
        return;
    m_capture.setPaused(!isPausing());
    setIsPausing(!isPausing());
}

void CameraRecorderWindow::pauseRecording()
{
    if (isRecording() && !isPausing())
        pauseAction();
}

void CameraRecorderWindow::resumeRecording()
{
    if (isRecording() && isPausing())
        pauseAction();
}

void CameraRecorderWindow::recordingEnded(const QUrl& video, const QUrl& audio,
                                          const std::optional<platform::Error>& error)
{
    m_capture.recordingEnded();
    if (error) {
        if (isRecording() && recorder()->isRecording())
            recorder()->stopRecording();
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
        m_capture.stopSession();
    }
    setIsRecording(false);
    setIsPausing(false);
}

void CameraRecorderWindow::errorChosen(qint64 code, const QUrl& video, const QUrl& audio,
                                       const platform::Error& error)
{
    switch (code) {
    case ErrorAlertView::RetryCode:
        if (PopMenuNew* menu = settingMenu())
            menu->setEditEnable(true);
        m_frame->titleBar()->setButtonsVisible(true, true);
        return;
    case ErrorAlertView::SaveCode:
        deliver(video, audio, error);
        break;
    default:
        deliver({}, {}, error);
        break;
    }
    m_capture.stopSession();
}

void CameraRecorderWindow::deliver(const QUrl& video, const QUrl& audio,
                                   const std::optional<platform::Error>& error)
{
    if (m_complention)
        m_complention(video, audio, error);
}

void CameraRecorderWindow::finishWithComplention(Complention block)
{
    m_frame->hideSettingMenu();
    if (isRecording()) {
        stopOnce();
        return;
    }
    m_capture.stopSession();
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
    if (!isRecording())
        return;
    stopOnce();
    ui->transformBtn->setVisible(ui->settingCV->isVisible());
    m_capture.waitForEnd(this, kTerminateWaitMs);
}

void CameraRecorderWindow::setIsRecording(bool recording)
{
    m_frame->setRecording(recording);
    layoutControls();
}

void CameraRecorderWindow::setIsPausing(bool pausing)
{
    m_frame->setPausing(pausing);
}

} // namespace app
