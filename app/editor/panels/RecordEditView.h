#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "engine/model/QVAudioSource.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;

namespace Ui {
class RecordEditView;
}

namespace platform::audio {
class ChangeSubscription;
}

namespace app {

class BasePopView;
class ProgressView;
class QVAudioRecorder;
class RecordTimer;
class RollingLevelPlot;

// The voice-over panel: it records the chosen sound input into an M4A file
// of the audio cache folder while the project plays, and reports the
// recording to the editor. When recording is switched on it calls the create
// handle, starts the recorder and calls the start block (the recording file
// as second address, length 0); every tick of its clock calls the duration
// block with the elapsed length and the voice source being recorded (the
// shared model's); the recorder's end calls the stop block with the file,
// that source, the recorder's error and the elapsed whole seconds. A
// recording stops by itself once it runs longer than the project.
//
// The device menu lists the inputs other than Bluetooth ones and follows
// them as they come and go, showing the chosen one; a device chosen while
// recording is ignored.
//
// Main thread only; the blocks are called there.
class RecordEditView : public QWidget
{
public:
    using Error = std::optional<platform::Error>;
    using Handle = std::function<void()>;
    // (address, recording file, error, length in seconds)
    using StartBlock = std::function<void(const QUrl& url, const QUrl& fileUrl, const Error& error, quint64 length)>;
    using DurationBlock = std::function<void(double length, const engine::QVAudioSourcePtr& source)>;
    // (address, recording file, voice source, error, whole seconds)
    using StopBlock = std::function<void(const QUrl& url, const QUrl& fileUrl, const engine::QVAudioSourcePtr& source,
                                         const Error& error, quint64 seconds)>;
    using TimeHandle = std::function<void(double time)>;

    // Added to the elapsed time reported once the start block has run, so
    // that a new voice-over never has no length.
    static constexpr double kStartDuration = 0.01;
    static constexpr float kStartVolume = 0.5f;

    explicit RecordEditView(QWidget* parent = nullptr);
    ~RecordEditView() override;

    // The recording limit.
    void setProjectTime(double seconds) { m_projectTime = seconds; }
    double projectTime() const { return m_projectTime; }
    // Where the voice-over starts on the timeline.
    double startTime() const { return m_startTime; }
    void setStartTime(double time) { m_startTime = time; }
    bool isRecording() const { return m_isRecording; }
    void setIsRecording(bool recording);

    // The sound inputs to offer: every one but Bluetooth ones.
    static QList<AudioCaptureDevice> allAudioDevices();
    const QList<AudioCaptureDevice>& audioDevices() const { return m_audioDevices; }
    // Holds the list; keeps the chosen device when listed, else takes the
    // default input.
    void setAudioDevices(const QList<AudioCaptureDevice>& devices);
    const std::optional<AudioCaptureDevice>& audioDevice() const { return m_audioDevice; }
    // Starts the device's session, unless a recording runs.
    void setAudioDevice(const std::optional<AudioCaptureDevice>& device);

    // The record button's action: starts when idle, stops when recording.
    void audioRecord();
    // Asks the recorder to stop; the end arrives later, through the stop
    // block.
    void stopRecord();
    // Ends a recording at once: the file is complete and the stop block has
    // heard of it when this returns. For an editor that goes away.
    void finishRecording();

    const Handle& createHandle() const { return m_createHandle; }
    void setCreateHandle(Handle handle) { m_createHandle = std::move(handle); }
    const StartBlock& recordStartBlock() const { return m_recordStartBlock; }
    void setRecordStartBlock(StartBlock block) { m_recordStartBlock = std::move(block); }
    const DurationBlock& updatDurationBlock() const { return m_updatDurationBlock; }
    void setUpdatDurationBlock(DurationBlock block) { m_updatDurationBlock = std::move(block); }
    const StopBlock& recordStopBlock() const { return m_recordStopBlock; }
    void setRecordStopBlock(StopBlock block) { m_recordStopBlock = std::move(block); }
    const StartBlock& recordBlock() const { return m_recordBlock; }
    void setRecordBlock(StartBlock block) { m_recordBlock = std::move(block); }
    const TimeHandle& timeHandle() const { return m_timeHandle; }
    void setTimeHandle(TimeHandle handle) { m_timeHandle = std::move(handle); }

    // The controls, for the editor's layout and for tests.
    QAbstractButton* recordBtn() const;
    BasePopView* sourcePopView() const;
    ProgressView* audioProgressView() const;
    RollingLevelPlot* audioPlotTime() const;
    QString timeText() const;
    QVAudioRecorder* audioRecorder() const { return m_audioRecorder.get(); }

    // "hh:mm:ss" of whole seconds.
    static QString timeString(quint64 seconds);

private:
    void setUpControls();
    void registerDeviceNotifications();
    void makeRecorder();
    void sessionStarted(bool started);
    void showDeviceMenu();
    void volumeChanged(float value);
    bool isClockRunning() const;
    void secondTick(quint64 seconds);
    void floatTick(double seconds);
    void recordingEnded(const QUrl& file, const Error& error);

    std::unique_ptr<Ui::RecordEditView> ui;
    double m_projectTime = 0;
    double m_startTime = 0;
    bool m_isRecording = false;
    QList<AudioCaptureDevice> m_audioDevices;
    std::optional<AudioCaptureDevice> m_audioDevice;
    std::unique_ptr<QVAudioRecorder> m_audioRecorder;
    std::unique_ptr<RecordTimer> m_timer;
    quint64 m_audioDuration = 0;
    double m_startDuation = 0;
    std::unique_ptr<platform::audio::ChangeSubscription> m_deviceChanges;
    Handle m_createHandle;
    StartBlock m_recordStartBlock;
    DurationBlock m_updatDurationBlock;
    StopBlock m_recordStopBlock;
    StartBlock m_recordBlock;
    TimeHandle m_timeHandle;
};

} // namespace app
