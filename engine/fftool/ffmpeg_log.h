#pragma once

// The log of a command-tool run.
//
// The libraries' log has one callback and one level for the whole process;
// a run that changed them would silence or flood whatever else logs
// meanwhile (an export, a player). So a run changes neither. The process's
// callback is the tool's router, standing in front of the host's callback: a
// line logged on a thread that works for the run (the thread inside
// fftool_main, the run's input readers) goes by the run's own settings (its
// level from -loglevel, -v, -d or -debug, the folding of repeated lines, its
// report file, the listing output of a help run); so does a line logged
// with one of the run's codec or format contexts on any other thread (a
// decoder's worker threads), found through the context's chain of parents.
// Every other line goes on to the host under the process's level, as if no
// run were there.
//
// Threading: every function is thread-safe. The settings are those of the
// current run (one run at a time); fftool_main starts each run from the
// process's level and ends it with a fresh start.

#include <cstdarg>
#include <cstdio>
#include <string>

struct AVCodecContext;
struct AVFormatContext;

// The library log callback's signature.
using FftoolLogCallback = void (*)(void*, int, const char*, va_list);

// Makes `callback` the host's (null: av_log_default_callback) and the router
// the process's callback. The host gets only lines to be written: the
// program's other lines up to the process's level, the run's up to the
// run's. Whoever installs the process's log callback installs it here; one
// set behind the tool's back is replaced at the next run's start.
void fftool_set_host_log_callback(FftoolLogCallback callback);
FftoolLogCallback fftool_host_log_callback();

// Makes the router the process's callback again, in front of the host's.
void fftool_install_log_router();

// While it lives, the lines the calling thread logs are the run's.
class FftoolRunLogThread
{
public:
    FftoolRunLogThread();
    ~FftoolRunLogThread();
    FftoolRunLogThread(const FftoolRunLogThread&) = delete;
    FftoolRunLogThread& operator=(const FftoolRunLogThread&) = delete;

private:
    bool m_previous;
};

// Starts the run's settings afresh: the process's current level, repeated
// lines folded, lines to the host, no context of the run's. The report is
// left as it is.
void fftool_reset_run_log();

// Lines logged with `context` are the run's, whatever thread logs them, and
// so are those of the copies a codec makes of it for its worker threads:
// they share its opaque pointer, which must be set before this call. Until
// the run's log starts afresh.
void fftool_adopt_run_log_context(const AVCodecContext* context);
void fftool_adopt_run_log_context(const AVFormatContext* context);

// The run's level: its lines above it reach neither the host nor the listing.
int fftool_run_log_level();
void fftool_set_run_log_level(int level);

// Whether a run line that repeats the one before is counted instead of
// passed on ("    Last message repeated N times" follows with the next
// other line).
bool fftool_run_log_folds_repeats();
void fftool_set_run_log_folding(bool fold);

// From now on the run's lines go to the listing output instead of the host
// (the help and version listings print them with their own text).
void fftool_send_run_log_to_listing();

// A report: every run line up to `level` goes there as well, whatever the
// run's level. Until its file is attached the lines are held in memory (the
// file opens only once the run's inputs are open).
void fftool_hold_report(int level);
// Takes the report's file and writes the held lines into it first; a second
// file while one is attached is closed at once.
void fftool_attach_report(std::FILE* file);
// Whether a report is held or attached.
bool fftool_has_report();
// Writes `text` into the report as it is, when there is one.
void fftool_write_report(const std::string& text);
// Closes the report file (or drops the held lines) and forgets it, so the
// next run decides afresh.
void fftool_close_report();
