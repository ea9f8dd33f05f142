#pragma once

#include "engine/export/FFMpegCommand.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// The hooks the runner gives the embedded command tool, which calls them while
// it runs a job, on the thread that runs the tool. `tag` is the job's tag or
// null.
// Once per opened input with its container duration in microseconds
// (INT64_MIN, the library's no-value marker, when unknown).
void fftool_duration_hook(int64_t durationMicroseconds, const char* tag);
// After each status line; `line` is the tool's 1024-byte status buffer.
void fftool_progress_hook(const char* line, const char* tag);
// Where a stand-alone tool would end the process; nothing to do in process.
void fftool_exit_hook();

Q_DECLARE_LOGGING_CATEGORY(lcCommand)

namespace engine {

// The process-wide registry of running command jobs, which the tool's hooks
// search by tag. A job is registered for the length of one run: registration
// gives it a tag no other registered job carries, and the runner removes it
// when the run has returned. Thread-safe; its own lock, never held while a
// callback or the tool runs.
class FFMpegCommandManager
{
public:
    static FFMpegCommandManager& defaultManager();

    // A snapshot of the registered jobs in registration order.
    std::vector<FFMpegCommandPtr> processAry() const;

    // Gives the command a tag unique among registered jobs, clears its
    // progress flag and duration for the new run and lists it.
    QString registerCommand(const FFMpegCommandPtr& command);
    // Removes the registration of `tag` (the job's run has returned).
    void unregisterTag(const QString& tag);
    // The job registered under `tag`, or null.
    FFMpegCommandPtr commandForTag(const QString& tag) const;

    // The job's duration from a container duration: whole seconds plus one,
    // or nothing for an unknown (negative or no-value) duration.
    static std::optional<std::int64_t> durationSecondsFromMicroseconds(std::int64_t microseconds);
    // Elapsed whole seconds plus one read from the "time=" field of a status
    // line of at most `capacity` bytes; nothing when the line has no usable
    // time text.
    static std::optional<std::int64_t> elapsedSecondsFromStatusLine(const char* line, std::size_t capacity = 1024);
    // Progress fraction of a run; 0 while the duration is unknown.
    static float progressFraction(std::int64_t elapsedSeconds, std::int64_t durationSeconds);

private:
    FFMpegCommandManager() = default;

    struct Entry
    {
        QString tag;
        FFMpegCommandPtr command;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace engine
