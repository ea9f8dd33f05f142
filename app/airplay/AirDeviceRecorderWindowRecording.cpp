// The AirPlay recorder window's recording: the movie at up to 20 pictures a
// second from the latest picture, the sound in segments, pause, the stop,
// the interruption overlay and the result handed to the owner.

#include "app/airplay/AirDeviceRecorderWindow.h"

#include "ui_AirDeviceRecorderWindow.h"

#include "app/airplay/AirPictureFeed.h"
#include "app/airplay/AirRecordingRules.h"
#include "app/airplay/AirSoundFeed.h"
#include "app/airplay/AirSoundSegments.h"
#include "app/airplay/EncoderFinishWatch.h"
#include "app/base/SNAnalytics.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/PopMenu.h"
#include "app/ui/TitleBar.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QUuid>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcAirRecorder, "vd.airplay.recorder")

using platform::localized;

QUrl fileUrl(const QString& path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

} // namespace

bool AirDeviceRecorderWindow::isRecording() const
{
    return m_ticker != nullptr;
}

bool AirDeviceRecorderWindow::isPausing() const
{
    return m_frame->isPausing();
}

void AirDeviceRecorderWindow::recordAction()
{
    m_frame->hideSettingMenu();
    if (isRecording()) {
        stopRecording([this] { deliver(); });
        return;
    }
    if (!ui->audioRecordBtn->isEnabled() || !m_videoBuffer || !m_videoBuffer->pixBuffer() ||
        m_videoBuffer->pixBuffer()->size().isEmpty())
        return;
    startRecording();
}

void AirDeviceRecorderWindow::startRecording()
{
    const QString name = AirRecordingRules::recordingName(QUuid::createUuid(),
                                                          QDateTime::currentSecsSinceEpoch());
    const AirRecordingRules::Files files = AirRecordingRules::files(name, GeneralSettings::defaults().recordFileType());
    const QSize size = AirRecordingRules::recordedSize(m_videoSize, m_exportQuality);
    platform::Error error;
    m_encoder = AVEncoder::encoderWithFilePath(files.videoPath, size, AirRecordingRules::kFramesPerSecond,
                                               unsigned(GeneralSettings::defaults().recordQuality()), {}, {},
                                               &error);
    if (m_encoder) {
        m_encoder->setScaleType(1);
        // In fragments, so that a crash keeps the picture up to its last moments.
        m_encoder->setMovieFragmentInterval(ScreenRecorder::kMovieFragmentInterval);
        m_encoder->startSession();
    }
    if (!m_encoder || !m_encoder->isRecording()) {
        // Nothing was recorded: the window stays as it was.
        qCWarning(lcAirRecorder).noquote() << "cannot record into" << files.videoPath << ":" << error.message();
        if (m_encoder)
            m_encoder->finishSessionWithHander(nullptr);
        m_encoder.reset();
        FileNotFoundWindow* alert =
            FileNotFoundWindow::noteSheet(this, localized("The recording could not be started."));
        WindowPresentation::beginSheet(this, alert);
        return;
    }
    m_marker = RecordingMarker::write({files.videoPath, QString()});
    m_recorded = AirRecordingDelivery::Recorded{};
    m_segments = std::make_shared<AirSoundSegments>(
        files.audioBasePath, [clock = m_pictureFeed->frameClock()](double moment) {
            return clock->timelineSecondsAt(moment);
        });
    m_soundFeed->setSegments(m_segments);

    SNAnalyticsiOSRecord::defaultAnalytics().startRecord();
    QPointer<AirDeviceRecorderWindow> self(this);
    m_ticker = std::make_unique<RecordingFrameTicker>(m_pictureFeed->frameClock(), m_encoder,
                                                      [self](unsigned long seconds) {
                                                          if (self)
                                                              self->showRecordTime(seconds);
                                                      });
    m_ticker->start();
    showRecordTime(0);
    m_segments->startAudioRecord(m_pictureFeed->frameClock()->timelineSeconds(), m_soundFormat);
    qCInfo(lcAirRecorder) << "the recording starts";

    setMenuLocked(true);
    m_frame->setVolumeControlsEnabled(false);
    // Neither closed nor minimised while recording.
    m_frame->titleBar()->setButtonsVisible(false, false);
    m_frame->setRecording(true);
    m_frame->setPausing(false);
    layoutControls();
}

void AirDeviceRecorderWindow::showRecordTime(unsigned long seconds)
{
    // A report that was on its way as the recording stopped is old news.
    if (isRecording())
        m_frame->showRecordTime(float(seconds), kStatusItemKind);
}

void AirDeviceRecorderWindow::updateTimeLine()
{
    m_frame->showStripTime(float(m_pictureFeed->frameClock()->seconds()));
}

void AirDeviceRecorderWindow::pauseAction()
{
    m_frame->hideSettingMenu();
    if (!isRecording())
        return;
    const bool pausing = !isPausing();
    m_pictureFeed->frameClock()->setPaused(pausing);
    m_segments->setPaused(pausing);
    m_frame->setPausing(pausing);
    qCInfo(lcAirRecorder) << (pausing ? "the recording pauses" : "the recording resumes");
}

void AirDeviceRecorderWindow::setMenuLocked(bool locked)
{
    m_menuLocked = locked;
    updateSettingMenu();
}

void AirDeviceRecorderWindow::stopRecording(std::function<void()> merged)
{
    const std::shared_ptr<RecordingFrameClock>& clock = m_pictureFeed->frameClock();
    // The pictures that arrived before the stop may still be on their way
    // from the decoder: the movie is finished once they are in.
    QPointer<AirDeviceRecorderWindow> self(this);
    m_ticker->stop([self, encoder = m_encoder, merged] {
        if (self)
            self->finishMovie(encoder, merged);
        else
            encoder->finishSessionWithHander(nullptr);
    });
    m_ticker.reset();
    m_encoder.reset();
    m_segments->stopAudioRecord(clock->timelineSeconds());
    qCInfo(lcAirRecorder).nospace() << "the recording stops at " << clock->timelineSeconds() << " s";
    m_soundFeed->setSegments(nullptr);
    // The picture freezes; the player drains what is queued.
    m_stopRender = true;
    m_drawTimer->stop();
    m_soundFeed->playbackQueue()->setEnableAudioPlay(false);
    setIsProcessing(true);
    m_frame->setRecordEnabled(false);
    m_frame->setRecording(false);
    m_frame->setPausing(false);
    layoutControls();
    m_recorded.segments = m_segments->audioFiles();
}

void AirDeviceRecorderWindow::finishMovie(const AVEncoderPtr& encoder, std::function<void()> merged)
{
    qCInfo(lcAirRecorder).nospace() << "the last pictures are in the movie; "
                                    << m_pictureFeed->frameClock()->droppedPictures()
                                    << " pictures gave their slot to a newer one, "
                                    << m_pictureFeed->droppedPictures() << " live pictures went undrawn";
    QPointer<AirDeviceRecorderWindow> self(this);
    EncoderFinishWatch::finish(encoder, [self, merged](const QString& path,
                                                       const std::optional<platform::Error>& error) {
        if (!self)
            return;
        qCInfo(lcAirRecorder) << "the movie is written";
        self->m_recorded.videoPath = path;
        self->m_recorded.videoError = error;
        AirSoundSegments::combineAudioFiles(
            self->m_recorded.segments,
            [self, merged](const QString& mergedPath, const std::optional<platform::Error>& mergeError) {
                if (!self)
                    return;
                self->m_recorded.mergedPath = mergedPath;
                self->m_recorded.mergeError = mergeError;
                self->m_frame->titleBar()->setButtonsVisible(true, true);
                merged();
            });
    });
}

void AirDeviceRecorderWindow::deliver()
{
    QPointer<AirDeviceRecorderWindow> self(this);
    AirRecordingDelivery::deliver(m_recorded, [self](const AirRecordingResult& result) {
        if (self)
            self->complete(result);
    });
}

void AirDeviceRecorderWindow::recordingInterrupted()
{
    stopRecording([this] {
        ErrorAlertView* overlay = ErrorAlertView::view();
        QPointer<AirDeviceRecorderWindow> self(this);
        overlay->setHander([self](qint64 code) {
            if (self)
                self->interruptionAnswered(code);
        });
        overlay->setFileURL(fileUrl(m_recorded.videoPath));
        overlay->setAlertTitle(
            localized("Recording interrupted. Please check the connection. Do you want to save the clips?"));
        overlay->showInView(this);
        m_errorAlertView = overlay;
    });
}

void AirDeviceRecorderWindow::interruptionAnswered(qint64 code)
{
    ui->audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    if (code == ErrorAlertView::SaveCode)
        deliver();
    else
        complete(AirRecordingDelivery::declined(m_recorded));
    setIsProcessing(false);
}

void AirDeviceRecorderWindow::complete(const AirRecordingResult& result)
{
    if (m_completed)
        return;
    m_completed = true;
    // The recording is accounted for: no recovery at the next start.
    if (m_marker) {
        m_marker->remove();
        m_marker.reset();
    }
    if (m_complention)
        m_complention(fileUrl(result.videoPath), fileUrl(result.audioPath), result.error);
    endWindow();
}

void AirDeviceRecorderWindow::finishWithComplention(Complention block)
{
    m_frame->hideSettingMenu();
    if (isRecording()) {
        // The recording's result goes to the completion; `block` is not called.
        stopRecording([this] { deliver(); });
        return;
    }
    // A delivery under way answers for itself.
    if (m_isProcessing || m_completed)
        return;
    QPointer<AirDeviceRecorderWindow> self(this);
    platform::Dispatch::async([self, block] {
        if (!self)
            return;
        if (block)
            block(QUrl(), QUrl(), std::nullopt);
        self->complete(AirRecordingResult{});
    });
}

void AirDeviceRecorderWindow::exit()
{
    finishWithComplention([](const QUrl&, const QUrl&, const std::optional<platform::Error>&) {});
}

void AirDeviceRecorderWindow::applicationWillTerminate()
{
    if (isRecording())
        recordAction();
    if (!m_isProcessing)
        return;
    QPointer<AirDeviceRecorderWindow> self(this);
    waitForRecordingEnd(this, [self] { return !self || self->m_completed; }, kEndWaitMs);
}

} // namespace app
