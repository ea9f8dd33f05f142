#include "app/recorders/RecorderWindowCapture.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/RecordTimer.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/recorders/RecordingEndWait.h"
#include "app/settings/GeneralSettings.h"

#include <QHBoxLayout>
#include <QPointer>

namespace app {

RecorderWindowCapture::~RecorderWindowCapture()
{
    if (m_recorder) {
        m_recorder->setPowerHander(nullptr);
        m_recorder->setTimeHander(nullptr);
        m_recorder->setPauseHander(nullptr);
        m_recorder->stopSession();
    }
    if (m_clock)
        m_clock->stop();
}

CapturePreviewView* RecorderWindowCapture::addPreview(QWidget* place)
{
    auto* fill = new QHBoxLayout(place);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* preview = new CapturePreviewView(place);
    preview->setAspectFit(true);
    fill->addWidget(preview);
    return preview;
}

QList<RecorderWindowCapture::Device> RecorderWindowCapture::withoutWirelessInputs(QList<Device> devices)
{
    devices.removeIf([](const Device& device) {
        const std::optional<AudioCaptureDevice> sound =
            AudioCaptureDevice::deviceWithUniqueID(device->uniqueID());
        return sound ? sound->isBlueDevice() : device->uniqueID().contains(QLatin1String(":input"));
    });
    return devices;
}

QStringList RecorderWindowCapture::deviceNames(const QList<Device>& devices)
{
    QStringList names;
    for (const Device& device : devices)
        names.append(device->localizedName());
    return names;
}

void RecorderWindowCapture::make(CapturePreviewView* preview, LevelHander level)
{
    if (m_recorder)
        return;
    m_recorder = std::make_unique<ScreenRecorder>();
    m_recorder->setCompressLevel(GeneralSettings::defaults().recordQuality());
    m_recorder->setDefaultSavePath(SnapwellModel::shareModel().defaultRecordFilePath());
    preview->setPreviewLayer(m_recorder->previewLayer());
    m_recorder->setQuality(m_quality);
    m_recorder->setPowerHander(
        [level = std::move(level)](const QByteArray& samples, float) { level(samples); });
}

void RecorderWindowCapture::setQuality(int quality)
{
    m_quality = quality;
    if (m_recorder && m_recorder->quality() != quality)
        m_recorder->setQuality(quality);
}

void RecorderWindowCapture::setFrameRateTitle(const QString& title)
{
    if (title == m_frameRateTitle)
        return;
    m_frameRateTitle = title;
    if (m_recorder)
        m_recorder->setFps(RecorderPanelRules::fpsFromEntry(title));
}

void RecorderWindowCapture::setVolume(float volume)
{
    if (m_recorder)
        m_recorder->setAudioVolume(volume);
}

void RecorderWindowCapture::startSession(const Device& video, const Device& audio, SessionHander answer)
{
    if (!m_recorder)
        return;
    m_recorder->setFps(RecorderPanelRules::fpsFromEntry(m_frameRateTitle));
    m_recorder->startSessionWithDevice(video, audio, std::move(answer));
}

void RecorderWindowCapture::startRecording(Recorder::Complention ended, TickHander tick)
{
    m_clock = RecordTimer::timer();
    m_recorder->setVideoPathExtention(
        GeneralSettings::defaults().recordFileType() == 0 ? QStringLiteral("mp4") : QStringLiteral("mov"));
    m_recorder->startRecordScreenWithComplention(std::move(ended));
    m_clock->startTimerWithBlock([this, tick = std::move(tick)](unsigned long) {
        if (m_recorder)
            tick(m_recorder->duration());
    });
}

void RecorderWindowCapture::setPaused(bool paused)
{
    if (paused)
        m_recorder->pauseRecording();
    else
        m_recorder->resumeRecording();
}

bool RecorderWindowCapture::stopOnce()
{
    // Several stops (the button, the status item, quitting) end a recording once.
    if (m_awaitingEnd || !m_recorder)
        return false;
    m_awaitingEnd = true;
    m_recorder->stopRecording();
    return true;
}

void RecorderWindowCapture::recordingEnded()
{
    m_awaitingEnd = false;
    if (m_clock) {
        m_clock->stop();
        m_clock.reset();
    }
}

void RecorderWindowCapture::waitForEnd(QObject* window, int timeoutMs)
{
    const QPointer<QObject> guard(window);
    // The capture lives as long as its window.
    waitForRecordingEnd(
        guard, [this] { return !m_awaitingEnd; }, timeoutMs);
}

float RecorderWindowCapture::duration() const
{
    return m_recorder ? m_recorder->duration() : 0.0f;
}

void RecorderWindowCapture::stopSession()
{
    if (m_recorder)
        m_recorder->stopSession();
}

} // namespace app
