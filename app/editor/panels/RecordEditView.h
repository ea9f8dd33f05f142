#pragma once

#include "engine/model/QVSource.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace app {

// The voice-over panel: it records the microphone from a start time up to a
// length limit and reports the recording's start, growth and end to the
// editor. This build keeps the start time and the limit and never records.
//
// Main thread only.
class RecordEditView : public QWidget
{
public:
    using Handle = std::function<void()>;
    // (file, second file, length)
    using StartBlock = std::function<void(const QString& path, const QString& secondPath, double length)>;
    using DurationBlock = std::function<void(double length, const engine::QVSourcePtr& source)>;
    using StopBlock =
        std::function<void(const QString& path, const engine::QVSourcePtr& source, const QString& error, int seconds)>;
    using TimeHandle = std::function<double()>;

    explicit RecordEditView(QWidget* parent = nullptr) : QWidget(parent) {}

    void setProjectTime(double seconds) { m_projectTime = seconds; }
    double projectTime() const { return m_projectTime; }
    double startTime() const { return m_startTime; }
    void setStartTime(double time) { m_startTime = time; }
    bool isRecording() const { return false; }
    // Told to stop while not recording: the finish block hears it.
    void stopRecord()
    {
        if (m_recordBlock)
            m_recordBlock();
    }

    void setRecordBlock(Handle block) { m_recordBlock = std::move(block); }
    void setRecordStartBlock(StartBlock block) { m_recordStartBlock = std::move(block); }
    void setUpdatDurationBlock(DurationBlock block) { m_updatDurationBlock = std::move(block); }
    void setRecordStopBlock(StopBlock block) { m_recordStopBlock = std::move(block); }
    void setTimeHandle(TimeHandle handle) { m_timeHandle = std::move(handle); }
    void setCreateHandle(Handle handle) { m_createHandle = std::move(handle); }

private:
    double m_projectTime = 0;
    double m_startTime = 0;
    Handle m_recordBlock;
    StartBlock m_recordStartBlock;
    DurationBlock m_updatDurationBlock;
    StopBlock m_recordStopBlock;
    TimeHandle m_timeHandle;
    Handle m_createHandle;
};

} // namespace app
