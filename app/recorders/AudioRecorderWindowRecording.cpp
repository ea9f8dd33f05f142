// The sound recorder window's recording: start, pause and stop, the elapsed
// time, the length limit, the level plot, the file handed to the owner,
// closing and quitting while recording, and the save panel.

#include "app/recorders/AudioRecorderWindow.h"

#include "ui_AudioRecorderWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/capture/QVAudioRecorder.h"
#include "app/capture/RecordTimer.h"
#include "app/recorders/RecordTimerWindow.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/WindowMenuEntries.h"
#include "app/ui/WindowPlaceMemory.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/ui/FileManagerReveal.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcAudioRecorderWindow, "vd.recorders.audio")

namespace app {

namespace {

const QString kSoundRecordImage = QStringLiteral("record_btn_start.pdf");
const QString kSoundStopImage = QStringLiteral("record_btn_sound_stop.pdf");
const QString kSoundPauseImage = QStringLiteral("record_btn_sound_pause.pdf");
const QString kSoundResumeImage = QStringLiteral("record_btn_sound_resume.pdf");

} // namespace

void AudioRecorderWindow::start()
{
    if (m_started)
        return;
    m_started = true;
    ui->audioPlotTime->clear();
    ui->volumePV->setCurrentValue(1.0f);
    m_latestVolume = ui->volumePV->currentValue();
    m_audioRecorder = QVAudioRecorder::recorder();
    // The recordings are the home window's: one a crash cuts off is
    // finished into its folder at the next start.
    m_audioRecorder->setRecoverable(true);
    QPointer<AudioRecorderWindow> self(this);
    m_audioRecorder->setPowerHander([self](const QByteArray& samples, float level) {
        if (self)
            self->levelArrived(samples, level);
    });
    setRecordDuration(-1);
    setAudioDevices(allAudioDevices());
    setAudioEnable(true);
    WindowPlaceMemory::restore(this, kPlaceKey);
    show();
    raise();
    activateWindow();
}

void AudioRecorderWindow::levelArrived(const QByteArray& samples, float level)
{
    // The plot stands still before a recording and while it pauses.
    if (!samples.isEmpty() && m_isRecording && !m_isPausing)
        ui->audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                        samples.size() / qsizetype(sizeof(float)));
    const bool enabled = !std::isinf(level / 100.0f);
    ui->audioRecordBtn->setEnabled(enabled);
    ui->volumePV->setEnabled(enabled);
    ui->volumeBtn->setEnabled(enabled);
    ui->tb_recordBtn->setEnabled(enabled);
}

void AudioRecorderWindow::audioRecord()
{
    if (m_settingMenu)
        m_settingMenu->hidden();
    if (!ui->audioRecordBtn->isEnabled() || !m_audioDevice || !m_audioRecorder)
        return;
    if (m_isRecording)
        stopRecording();
    else
        startRecording();
}

void AudioRecorderWindow::startRecording()
{
    SNAnalyticsAudioRecord::defaultAnalytics().startRecord();
    if (RecordTimerWindow* lengthWindow = RecordTimerWindow::loadedWindow())
        lengthWindow->hide();
    setIsPausing(false);
    setIsRecording(true);
    m_clock = RecordTimer::timer();
    if (m_settingMenu)
        m_settingMenu->setEditEnable(false);
    // The limit cuts the file at its exact length; the clock's check below
    // ends the recording in the window.
    m_audioRecorder->setMaxRecordedDuration(m_recordDuration > 0 ? double(m_recordDuration) : 0.0);
    QPointer<AudioRecorderWindow> self(this);
    m_audioRecorder->startRecordWithComplention(
        [self](const QUrl& file, const std::optional<platform::Error>& error) {
            if (self)
                self->recordingEnded(file, error);
        });
    m_clock->startTimerWithBlock([self](unsigned long) {
        if (self)
            self->clockTick();
    });
}

void AudioRecorderWindow::clockTick()
{
    if (!m_audioRecorder)
        return;
    const auto duration = float(m_audioRecorder->duration());
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->updateRecordTime(RecordingControlRules::shownSeconds(duration, -1), kStatusItemKind);
    const QString text = RecordingControlRules::timeText(duration, -1);
    ui->audioRecordTimeLbl->setText(text);
    ui->timeLbl->setText(text);
    // A 60 s limit ends the recording once 60 whole seconds are recorded.
    if (RecordingControlRules::lengthReached(duration, m_recordDuration))
        stopRecording();
}

void AudioRecorderWindow::stopRecording()
{
    if (m_awaitingEnd || !m_audioRecorder)
        return;
    m_awaitingEnd = true;
    m_audioRecorder->stopRecording();
}

void AudioRecorderWindow::recordingEnded(const QUrl& file, const std::optional<platform::Error>& error)
{
    m_awaitingEnd = false;
    if (m_clock) {
        m_clock->stop();
        m_clock.reset();
    }
    ui->audioPlotTime->clear();
    setRecordDuration(-1);
    if (m_settingMenu)
        m_settingMenu->setEditEnable(true);
    setIsRecording(false);
    setIsPausing(false);
    if (error)
        qCWarning(lcAudioRecorderWindow) << "the sound recording ended with an error:" << error->message();
    if (m_complention)
        m_complention(QUrl(), file, error);
}

void AudioRecorderWindow::pauseAction()
{
    if (m_settingMenu)
        m_settingMenu->hidden();
    if (!m_isRecording || !m_audioRecorder)
        return;
    if (m_isPausing)
        m_audioRecorder->resumeRecording();
    else
        m_audioRecorder->pauseRecording();
    setIsPausing(!m_isPausing);
}

void AudioRecorderWindow::pauseRecording()
{
    if (m_isRecording && !m_isPausing)
        pauseAction();
}

void AudioRecorderWindow::resumeRecording()
{
    if (m_isRecording && m_isPausing)
        pauseAction();
}

void AudioRecorderWindow::setIsRecording(bool recording)
{
    m_isRecording = recording;
    RecorderControlsLook::setRecording(*ui, recording, kSoundRecordImage, kSoundStopImage);
    placeLevelPlot();
}

void AudioRecorderWindow::placeLevelPlot()
{
    QRect plot = ui->audioPlotTime->geometry();
    plot.setLeft(ui->audioRecordBtn->geometry().right() + 1 + RecorderControlsLook::kPlotGap);
    ui->audioPlotTime->setGeometry(plot);
}

void AudioRecorderWindow::setIsPausing(bool pausing)
{
    m_isPausing = pausing;
    RecorderControlsLook::setPausing(*ui, pausing, kSoundPauseImage, kSoundResumeImage);
}

// Ending the window's work -------------------------------------------------------------------

void AudioRecorderWindow::finishWithComplention(Complention block)
{
    if (m_isRecording) {
        // The recording's end reaches the completion its usual way.
        stopRecording();
        return;
    }
    if (m_audioRecorder)
        m_audioRecorder->stopSession();
    if (m_complention)
        m_complention(QUrl(), QUrl(), std::nullopt);
    if (block)
        block(QUrl(), QUrl(), std::nullopt);
}

bool AudioRecorderWindow::windowShouldClose()
{
    if (m_isRecording) {
        // The window stays until its owner has the file.
        finishWithComplention([](const QUrl&, const QUrl&, const std::optional<platform::Error>&) {});
        return false;
    }
    hide();
    WindowMenuEntries::shared().removeWindowsItem(this);
    if (m_complention)
        m_complention(QUrl(), QUrl(), std::nullopt);
    return true;
}

void AudioRecorderWindow::applicationWillTerminate()
{
    if (!m_isRecording)
        return;
    ui->audioRecordBtn->setEnabled(false);
    stopRecording();
    QPointer<AudioRecorderWindow> self(this);
    waitForRecordingEnd(
        this, [self] { return !self || !self->m_awaitingEnd; }, kEndWaitMs);
}

// The save panel ------------------------------------------------------------------------------

void AudioRecorderWindow::saveVideo(const QUrl& file, QWidget* parent, SaveComplention complention)
{
    QPointer<AudioRecorderWindow> self(this);
    QPointer<QWidget> sheetParent(parent);
    platform::Dispatch::async([self, file, sheetParent, complention] {
        if (!self)
            return;
        const QString extension = QFileInfo(file.toLocalFile()).suffix();
        auto* panel = new QFileDialog(sheetParent);
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->setFileMode(QFileDialog::AnyFile);
        panel->setWindowModality(Qt::WindowModal);
        // The panel asks before it replaces a file.
        panel->setOption(QFileDialog::DontConfirmOverwrite, false);
        if (!extension.isEmpty()) {
            panel->setNameFilter(QStringLiteral("*.") + extension);
            panel->setDefaultSuffix(extension);
        }
        panel->selectFile(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
        self->m_savePanel = panel;
        QObject::connect(panel, &QFileDialog::finished, self.data(), [self, panel, file, complention](int result) {
            const QString target = panel->selectedFiles().value(0);
            panel->deleteLater();
            if (!self)
                return;
            self->m_savePanel = nullptr;
            if (result == QDialog::Accepted && !target.isEmpty())
                self->moveSavedFile(file, target, complention);
            else if (complention)
                complention(std::nullopt, false);
        });
        panel->open();
        if (sheetParent != self.data()) {
            panel->activateWindow();
            panel->setFocus();
        }
    });
}

void AudioRecorderWindow::moveSavedFile(const QUrl& file, const QString& target,
                                        const SaveComplention& complention)
{
    const QString source = file.toLocalFile();
    // A move that fails leaves the file where it was, and says so.
    if (source != target) {
        if (const std::optional<platform::Error> failed = platform::replaceFile(source, target)) {
            qCWarning(lcAudioRecorderWindow) << "the recording could not be saved:" << failed->message();
            if (complention)
                complention(std::nullopt, false);
            return;
        }
    }
    platform::Dispatch::after(kRevealDelay, [revealer = m_fileRevealer, target] {
        if (revealer)
            revealer({target});
        else
            platform::FileManagerReveal::revealFiles({target});
    });
    if (complention)
        complention(QUrl::fromLocalFile(target), true);
}

} // namespace app
