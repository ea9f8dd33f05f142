#pragma once

#include "engine/model/QVAudioSource.h"
#include "platform/foundation/Error.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace app {

// The voice-over panel: it records the microphone from a start time up to a
// length limit and reports the recording to the editor. When recording is
// switched on it calls the create handle, starts the recorder and calls the
// start block (the recording file as second address, length 0); every tick
// of its timer calls the duration block with the elapsed length and the
// voice source being recorded; the recorder's end calls the stop block with
// the file, that source, the recorder's error and the elapsed whole seconds.
// Told to finish while not recording, it calls the record block (no
// addresses, length 0). This build keeps the start time and the limit and
// never records.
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

    explicit RecordEditView(QWidget* parent = nullptr) : QWidget(parent) {}

    // The recording limit.
    void setProjectTime(double seconds) { m_projectTime = seconds; }
    double projectTime() const { return m_projectTime; }
    // Where the voice-over starts on the timeline.
    double startTime() const { return m_startTime; }
    void setStartTime(double time) { m_startTime = time; }
    bool isRecording() const { return false; }
    // Told to stop while not recording: the record block hears it.
    void stopRecord()
    {
        if (m_recordBlock)
            m_recordBlock(QUrl(), QUrl(), std::nullopt, 0);
    }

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

private:
    double m_projectTime = 0;
    double m_startTime = 0;
    Handle m_createHandle;
    StartBlock m_recordStartBlock;
    DurationBlock m_updatDurationBlock;
    StopBlock m_recordStopBlock;
    StartBlock m_recordBlock;
    TimeHandle m_timeHandle;
};

} // namespace app
