#include "engine/fftool/ffmpeg_log.h"

#include "engine/fftool/cmdutils_help.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace {
namespace run_log_local {

thread_local bool t_logsForRun = false;

struct Report
{
    bool wanted = false;
    std::FILE* file = nullptr; // none yet while the lines are held
    std::string held;
    int level = AV_LOG_DEBUG;
    int printPrefix = 1;
};

// Into the report's file, or among its held lines until it has one. Under
// the run log's lock.
void putIntoReport(Report& report, const char* text)
{
    if (!report.file) {
        report.held += text;
        return;
    }
    std::fputs(text, report.file);
    std::fflush(report.file);
}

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
    // The run's contexts and their codecs' opaque pointers, asked about by
    // every thread that logs while a run is on.
    std::atomic<bool> hasContexts{false};
    std::mutex contextsMutex;
    std::vector<const void*> contexts;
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
    if (!log.report.wanted || level > log.report.level)
        return;
    char line[1024];
    av_log_format_line(object, level, format, arguments, line, sizeof line, &log.report.printPrefix);
    putIntoReport(log.report, line);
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

// A class names where its object keeps the context it logs for; a chain of
// them is never long.
constexpr int kMaxParents = 8;

const void* parentOf(const void* object)
{
    const AVClass* cls = *static_cast<const AVClass* const*>(object);
    if (!cls || cls->parent_log_context_offset <= 0)
        return nullptr;
    return *reinterpret_cast<const void* const*>(static_cast<const uint8_t*>(object)
                                                 + cls->parent_log_context_offset);
}

// Whether the object a line is logged with, or one of its parents, is one of
// the run's contexts or a worker thread's copy of one of its codecs.
bool loggedWithRunContext(const void* object)
{
    RunLog& log = runLog();
    if (!object || !log.hasContexts)
        return false;
    const std::lock_guard lock(log.contextsMutex);
    const auto adopted = [&log](const void* pointer) {
        return pointer && std::find(log.contexts.begin(), log.contexts.end(), pointer) != log.contexts.end();
    };
    for (int depth = 0; object && depth < kMaxParents; ++depth) {
        if (adopted(object))
            return true;
        if (*static_cast<const AVClass* const*>(object) == avcodec_get_class()
            && adopted(static_cast<const AVCodecContext*>(object)->opaque))
            return true;
        object = parentOf(object);
    }
    return false;
}

void adopt(const void* pointer)
{
    RunLog& log = runLog();
    const std::lock_guard lock(log.contextsMutex);
    log.contexts.push_back(pointer);
    log.hasContexts = true;
}

void route(void* object, int level, const char* format, va_list arguments)
{
    if (t_logsForRun || loggedWithRunContext(object)) {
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
    {
        const std::lock_guard lock(log.contextsMutex);
        log.contexts.clear();
        log.hasContexts = false;
    }
    const std::lock_guard lock(log.mutex);
    log.folding = {};
}

void fftool_adopt_run_log_context(const AVCodecContext* context)
{
    run_log_local::adopt(context);
    if (context->opaque)
        run_log_local::adopt(context->opaque);
}

void fftool_adopt_run_log_context(const AVFormatContext* context)
{
    run_log_local::adopt(context);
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

void fftool_hold_report(int level)
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    if (log.report.wanted)
        return;
    log.report = {};
    log.report.wanted = true;
    log.report.level = level;
}

void fftool_attach_report(std::FILE* file)
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    if (log.report.file || !log.report.wanted) {
        std::fclose(file);
        return;
    }
    log.report.file = file;
    run_log_local::putIntoReport(log.report, std::exchange(log.report.held, {}).c_str());
}

bool fftool_has_report()
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    return log.report.wanted;
}

void fftool_write_report(const std::string& text)
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    if (log.report.wanted)
        run_log_local::putIntoReport(log.report, text.c_str());
}

void fftool_close_report()
{
    run_log_local::RunLog& log = run_log_local::runLog();
    const std::lock_guard lock(log.mutex);
    if (log.report.file)
        std::fclose(log.report.file);
    log.report = {};
}
