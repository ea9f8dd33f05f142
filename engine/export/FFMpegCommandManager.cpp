#include "engine/export/FFMpegCommandManager.h"

#include <algorithm>
#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcCommand, "vd.export.command")

namespace engine {

FFMpegCommandManager& FFMpegCommandManager::defaultManager()
{
    static FFMpegCommandManager manager;
    return manager;
}

std::vector<FFMpegCommandPtr> FFMpegCommandManager::processAry() const
{
    std::lock_guard lock(m_mutex);
    std::vector<FFMpegCommandPtr> commands;
    commands.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        commands.push_back(entry.command);
    return commands;
}

QString FFMpegCommandManager::registerCommand(const FFMpegCommandPtr& command)
{
    std::lock_guard lock(m_mutex);
    // Two jobs started within one second draw from only 10000 suffixes; a
    // repeated tag would send one job's progress to the other.
    QString tag;
    do {
        tag = FFMpegCommand::randomString();
    } while (std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.tag == tag; }));
    command->setProcessTag(tag);
    command->setIsProcess(false);
    command->setDuration(0);
    m_entries.push_back({tag, command});
    return tag;
}

void FFMpegCommandManager::unregisterTag(const QString& tag)
{
    std::lock_guard lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.tag == tag; }),
                    m_entries.end());
}

FFMpegCommandPtr FFMpegCommandManager::commandForTag(const QString& tag) const
{
    std::lock_guard lock(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.tag == tag)
            return entry.command;
    }
    return nullptr;
}

std::optional<std::int64_t> FFMpegCommandManager::durationSecondsFromMicroseconds(std::int64_t microseconds)
{
    if (microseconds < 0)
        return std::nullopt;
    return microseconds / 1000000 + 1;
}

std::optional<std::int64_t> FFMpegCommandManager::elapsedSecondsFromStatusLine(const char* line, std::size_t capacity)
{
    if (!line)
        return std::nullopt;
    const std::size_t length = strnlen(line, capacity);
    const std::string_view text(line, length);
    const std::size_t field = text.find("time=");
    if (field == std::string_view::npos)
        return std::nullopt;
    std::string_view value = text.substr(field + 5);
    value = value.substr(0, std::min(value.find(' '), value.size()));
    // Before the first frame the tool may print a negative time; that is no
    // progress yet.
    if (!value.empty() && value.front() == '-')
        return 1;
    // "N/A" or any text too short for HH:MM:SS carries no time.
    if (value.size() < 8)
        return std::nullopt;
    std::int64_t parts[3] = {0, 0, 0};
    std::size_t index = 0;
    for (char c : value) {
        if (c == ':') {
            if (++index == 3)
                return std::nullopt;
        } else if (c == '.') {
            break;
        } else if (c >= '0' && c <= '9') {
            if (parts[index] > std::numeric_limits<std::int32_t>::max() / 10)
                return std::nullopt;
            parts[index] = parts[index] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (index != 2)
        return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2] + 1;
}

float FFMpegCommandManager::progressFraction(std::int64_t elapsedSeconds, std::int64_t durationSeconds)
{
    if (durationSeconds <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(elapsedSeconds) / static_cast<double>(durationSeconds));
}

} // namespace engine

void fftool_duration_hook(int64_t durationMicroseconds, const char* tag)
{
    if (!tag)
        return;
    engine::FFMpegCommandPtr command = engine::FFMpegCommandManager::defaultManager().commandForTag(QString::fromUtf8(tag));
    if (!command)
        return;
    const std::optional<std::int64_t> seconds = engine::FFMpegCommandManager::durationSecondsFromMicroseconds(durationMicroseconds);
    // A run's length is its longest input: a short subtitle or audio file
    // opened last must not make the movie's progress run past 1.
    if (seconds)
        command->noteInputDuration(*seconds);
}

void fftool_progress_hook(const char* line, const char* tag)
{
    if (!tag)
        return;
    const std::optional<std::int64_t> elapsed = engine::FFMpegCommandManager::elapsedSecondsFromStatusLine(line);
    if (!elapsed)
        return;
    engine::FFMpegCommandPtr command = engine::FFMpegCommandManager::defaultManager().commandForTag(QString::fromUtf8(tag));
    if (!command)
        return;
    command->setProcess(engine::FFMpegCommandManager::progressFraction(*elapsed, command->duration()));
}

void fftool_exit_hook()
{
}
