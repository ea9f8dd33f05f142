#include "engine/fftool/ffmpeg_log.h"

#include "engine/fftool/cmdutils_help.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <mutex>
#include <utility>

namespace {
namespace run_log_local {

thread_local bool t_logsForRun = false;

struct Report
{
    std::FILE* file = nullptr;
    int level = AV_LOG_DEBUG;
    int printPrefix = 1;
};

// The last run line passed on and how often it came again since.
struct Folding
{
    std::string previous;
    int previousLevel = AV_LOG_INFO;
    int repeats = 0;
    int printPrefix = 1;
};

struct RunLog
{
    std::atomic<FftoolLogCallback> host{av_log_default_callback};
    std::atomic<int> level{AV_LOG_INFO};
    std::atomic<bool> fold{true};
    std::atomic<bool> listing{false};
    // The run's input readers log too: the report and the folding state are
    // shared under this lock, never held while a line is passed on.
    std::mutex mutex;
    Report report;
    Folding folding;
};

RunLog& runLog()
{
    static RunLog log;
    return log;
}

void passOn(void* object, int level, const char* format, va_list arguments)
{
    RunLog& log = runLog();
    if (log.listing)
        fftool_log_to_stdout(object, level, format, arguments);
    else
        log.host.load()(object, level, format, arguments);
}

void passOnFormatted(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    passOn(nullptr, level, format, arguments);
    va_end(arguments);
}

void writeToReport(void* object, int level, const char* format, va_list arguments)
{
    RunLog& log = runLog();
    const std::lock_guard lock(log.mutex);
    if (!log.report.file || level > log.report.level)
        return;
    char line[1024];
    av_log_format_line(object, level, format, arguments, line, sizeof line, &log.report.printPrefix);
    std::fputs(line, log.report.file);
    std::fflush(log.report.file);
}

// True when the line repeats the one before and is only counted; a line
// that ends a run of repeats passes the count on first.
bool foldedAway(void* object, int level, const char* format, va_list arguments)
{
    RunLog& log = runLog();
    int repeats = 0;
    int repeatedLevel = level;
    {
        const std::lock_guard lock(log.mutex);
        Folding& folding = log.folding;
        const bool startsLine = folding.printPrefix != 0;
        char line[1024];
        av_log_format_line(object, level, format, arguments, line, sizeof line, &folding.printPrefix);
        if (startsLine && *line && folding.previous == line) {
            ++folding.repeats;
            return true;
        }
        repeats = std::exchange(folding.repeats, 0);
        repeatedLevel = folding.previousLevel;
        folding.previous = line;
        folding.previousLevel = level;
    }
    if (repeats > 0)
        passOnFormatted(repeatedLevel, "    Last message repeated %d times\n", repeats);
    return false;
}

void routeRunLine(void* object, int level, const char* format, va_list arguments)
{
    RunLog& log = runLog();
    va_list copy;
    va_copy(copy, arguments);
    writeToReport(object, level, format, copy);
    va_end(copy);
    if (level > log.level)
        return;
    if (log.fold) {
        va_copy(copy, arguments);
        const bool folded = foldedAway(object, level, format, copy);
        va_end(copy);
        if (folded)
            return;
    }
    passOn(object, level, format, arguments);
}

void route(void* object, int level, const char* format, va_list arguments)
{
    if (t_logsForRun) {
        routeRunLine(object, level, format, arguments);
        return;
    }
    if (level > av_log_get_level())
        return;
    runLog().host.load()(object, level, format, arguments);
}

} // namespace run_log_local
} // namespace

void fftool_set_host_log_callback(FftoolLogCallback callback)
{
    run_log_local::runLog().host = callback ? callback : av_log_default_callback;
    fftool_install_log_router();
}

FftoolLogCallback fftool_host_log_callback()
{
    return run_log_local::runLog().host.load();
}

void fftool_install_log_router()
{
    av_log_set_callback(&run_log_local::route);
}

FftoolRunLogThread::FftoolRunLogThread() : m_previous(std::exchange(run_log_local::t_logsForRun, true)) {}

FftoolRunLogThread::~FftoolRunLogThread()
{
    run_log_local::t_logsForRun = m_previous;
}

void fftool_reset_run_log()
{
    run_log_local::RunLog& log = run_log_local::runLog();
    log.level = av_log_get_level();
    log.fold = true;
    log.listing = false;
    const std::lock_guard lock(log.mutex);
    log.folding = {};
}

int fftool_run_log_level()
{
    return run_log_local::runLog().level;
}

void fftool_set_run_log_level(int level)
{
    run_log_local::runLog().level = level;
}

bool fftool_run_log_folds_repeats()
{
    return run_log_local::runLog().fold;
}

void fftool_set_run_log_folding(bool fold)
{
    run_log_local::runLog().fold = fold;
}

void fftool_send_run_log_to_listing()
{
    run_log_local::runLog().listing = true;
}

void fftool_attach_report(std::FILE* file, int level)
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    if (log.report.file) {
        std::fclose(file);
        return;
    }
    log.report = {file, level, 1};
}

bool fftool_has_report()
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    return log.report.file != nullptr;
}

void fftool_write_report(const std::string& text)
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    if (!log.report.file)
        return;
    std::fputs(text.c_str(), log.report.file);
    std::fflush(log.report.file);
}

void fftool_close_report()
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    if (log.report.file)
        std::fclose(log.report.file);
    log.report = {};
}
