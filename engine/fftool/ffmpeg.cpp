#include "engine/fftool/ffmpeg.h"

#include "engine/fftool/cmdutils_help.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/time.h>
}

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>

// ---------------------------------------------------------------------------
// Owners

void FftoolFilterGraphDeleter::operator()(AVFilterGraph* graph) const
{
    avfilter_graph_free(&graph);
}

void FftoolFilterInOutDeleter::operator()(AVFilterInOut* inOut) const
{
    avfilter_inout_free(&inOut);
}

void FftoolBsfDeleter::operator()(AVBSFContext* context) const
{
    av_bsf_free(&context);
}

void FftoolParserDeleter::operator()(AVCodecParserContext* parser) const
{
    av_parser_close(parser);
}

void FftoolBufferRefDeleter::operator()(AVBufferRef* buffer) const
{
    av_buffer_unref(&buffer);
}

void FftoolCodecParametersDeleter::operator()(AVCodecParameters* parameters) const
{
    avcodec_parameters_free(&parameters);
}

void FftoolExprDeleter::operator()(AVExpr* expression) const
{
    av_expr_free(expression);
}

void FftoolSubtitleDeleter::operator()(AVSubtitle* subtitle) const
{
    if (!subtitle)
        return;
    avsubtitle_free(subtitle);
    delete subtitle;
}

void FftoolOutputFormatDeleter::operator()(AVFormatContext* context) const
{
    if (!context)
        return;
    if (context->oformat && !(context->oformat->flags & AVFMT_NOFILE) && context->pb)
        avio_closep(&context->pb);
    avformat_free_context(context);
}

int FftoolChannelLayout::assign(const AVChannelLayout& from)
{
    return av_channel_layout_copy(&layout, &from);
}

FftoolInputStream::FftoolInputStream() = default;

FftoolInputStream::~FftoolInputStream()
{
    // A hardware decoder's private context goes through its own release
    // routine while the decoder context still exists.
    if (hwaccelUninit && decCtx)
        hwaccelUninit(decCtx.get());
    avsubtitle_free(&prevSub.subtitle);
}

FftoolOutputStream::FftoolOutputStream() = default;
FftoolOutputStream::~FftoolOutputStream() = default;

// ---------------------------------------------------------------------------
// Run tables and counters

FftoolRunTables& fftool_run()
{
    static FftoolRunTables tables;
    return tables;
}

FftoolProcessState& fftool_state()
{
    static FftoolProcessState state;
    return state;
}

// ---------------------------------------------------------------------------
// Entry and exit

namespace {
namespace fftool_entry {

// Thrown by fftool_exit and caught only by fftool_main: a fatal error deep
// inside parsing, opening or transcoding leaves the run without running any
// more of the failing step. Not derived from std::exception so that no
// catch-all for library errors on the way swallows it by accident.
struct RunExit
{
    int status;
};

std::mutex runMutex;
void (*exitRoutine)(int) = nullptr;
// The network layer counts its starts: stop it only when this run started it.
bool networkStarted = false;
std::atomic<decltype(FftoolHooks::duration)> durationHook{nullptr};
std::atomic<decltype(FftoolHooks::progress)> progressHook{nullptr};
std::atomic<decltype(FftoolHooks::exit)> exitHook{nullptr};

int64_t userTimeMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec;
}

long maxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every run starts from the same state whatever the one before did: a failed
// or "-y" run must change nothing for the next. The report clock is the one
// exception: it paces status lines across runs.
void resetRunState()
{
    FftoolProcessState& state = fftool_state();
    state.receivedSigterm = 0;
    state.receivedNbSignals = 0;
    state.transcodeInitDone = 0;
    state.mainReturnCode = 0;
    state.framesDecoded = 0;
    state.decodeErrors = 0;
    state.nbFramesDup = 0;
    state.nbFramesDrop = 0;
    state.qpHistogram.fill(0);
    state.exited = false;
    state.transcodingSetUp = false;
    fftool_reset_option_values();
}

// The run proper: returns only at a normal end, else leaves by RunExit.
int runCommand(int argc, char** argv, const char* tag)
{
    FftoolProcessState& state = fftool_state();
    FftoolRunTables& run = fftool_run();

    fftool_set_exit_routine(fftool_cleanup);
    fftool_prescan_options(argc, argv, fftool_option_table);

    if (argc > 1 && std::strcmp(argv[1], "-d") == 0) {
        // Silent for this run only; whatever else logs meanwhile is heard.
        fftool_set_run_log_level(AV_LOG_QUIET);
        --argc;
        ++argv;
    }

    // Registration is automatic in these libraries; only the network layer
    // needs starting (the cleanup stops it again).
    avformat_network_init();
    networkStarted = true;
    fftool_print_banner(argc, argv, fftool_option_table);
    fftool_setup_terminal();

    if (fftool_parse_options(argc, argv, tag) < 0)
        fftool_exit(1);

    if (run.outputFiles.empty() && run.inputFiles.empty()) {
        fftool_print_usage();
        av_log(nullptr, AV_LOG_WARNING, "Use -h to get full help or, even better, run 'man %s'\n", "ffmpeg");
        fftool_exit(1);
    }
    if (run.outputFiles.empty()) {
        av_log(nullptr, AV_LOG_FATAL, "At least one output file must be specified\n");
        fftool_exit(1);
    }

    const int64_t startUserTime = userTimeMicroseconds();
    state.transcodingSetUp = true;
    if (fftool_transcode(tag) < 0)
        fftool_exit(1);
    if (fftool_options().benchmark) {
        const int64_t userTime = userTimeMicroseconds() - startUserTime;
        av_log(nullptr, AV_LOG_INFO, "bench: utime=%0.3fs\n", userTime / 1000000.0);
    }
    av_log(nullptr, AV_LOG_DEBUG, "%llu frames successfully decoded, %llu decoding errors\n",
           static_cast<unsigned long long>(state.framesDecoded),
           static_cast<unsigned long long>(state.decodeErrors));
    const float total = float(state.framesDecoded + state.decodeErrors);
    if (float(state.decodeErrors) > total * fftool_options().max_error_rate)
        fftool_exit(69);

    // A run that printed its last status line but lost an output's trailer
    // did not produce a usable file: it must not read as a success.
    int status = state.mainReturnCode;
    for (const auto& file : run.outputFiles) {
        if (!file->trailerWritten)
            status = 1;
    }

    fftool_stop_input_threads();
    fftool_cleanup(status);
    return status;
}

// Empties the run tables in an order that never leaves a record pointing at
// a freed one. Safe to repeat.
void releaseRunTables()
{
    FftoolRunTables& run = fftool_run();
    // Graphs first: their filters point at the streams below.
    run.filterGraphs.clear();
    run.subtitleOut.clear();
    run.subtitleOut.shrink_to_fit();
    // Closing a container closes its file unless the format writes none.
    run.outputFiles.clear();
    run.outputStreams.clear();
    // Reader threads read from the input containers: they stop before those close.
    fftool_stop_input_threads();
    run.inputFiles.clear();
    run.inputStreams.clear();
    run.writtenFiles.clear();
    run.fileRefused = false;
}

// A fatal end: the stored cleanup once, then the runner's exit hook. A
// fatal error raised inside the cleanup itself only ends it early; the tables
// are emptied regardless so that the next run starts clean.
void finishFatalRun(int status)
{
    if (void (*routine)(int) = exitRoutine) {
        exitRoutine = nullptr;
        try {
            routine(status);
        } catch (const RunExit&) {
        } catch (const std::exception&) {
        }
    }
    fftool_report_exit();
    // Whatever the cleanup managed, the next run starts with empty tables.
    releaseRunTables();
}

} // namespace fftool_entry
} // namespace

void fftool_set_exit_routine(void (*routine)(int status))
{
    fftool_entry::exitRoutine = routine;
}

void fftool_set_hooks(const FftoolHooks& hooks)
{
    fftool_entry::durationHook = hooks.duration;
    fftool_entry::progressHook = hooks.progress;
    fftool_entry::exitHook = hooks.exit;
}

void fftool_report_duration(int64_t durationMicroseconds, const char* tag)
{
    if (auto hook = fftool_entry::durationHook.load())
        hook(durationMicroseconds, tag);
}

void fftool_report_progress(const char* line, const char* tag)
{
    if (auto hook = fftool_entry::progressHook.load())
        hook(line, tag);
}

void fftool_report_exit()
{
    if (auto hook = fftool_entry::exitHook.load())
        hook();
}

int fftool_main(int argc, char** argv, const char* tag)
{
    // Every layer below reads argv[0] as the program's name.
    if (argc < 1 || !argv || !argv[0]) {
        av_log(nullptr, AV_LOG_FATAL, "The command line has no program name.\n");
        return 1;
    }
    std::lock_guard<std::mutex> lock(fftool_entry::runMutex);
    const FftoolRunLogThread runLogThread;
    fftool_install_log_router();
    fftool_reset_run_log();
    fftool_entry::resetRunState();

    int status = 1;
    try {
        status = fftool_entry::runCommand(argc, argv, tag);
    } catch (const fftool_entry::RunExit& exit) {
        // The failing step's own locals are gone by now, so the cleanup
        // cannot pull records from under a destructor still on the stack.
        status = exit.status;
        fftool_entry::finishFatalRun(status);
    } catch (const std::exception& error) {
        // Out of memory or a library wrapper's failure: it ends the command,
        // never the process.
        av_log(nullptr, AV_LOG_FATAL, "%s\n", error.what());
        status = 1;
        fftool_entry::finishFatalRun(status);
    }
    fftool_entry::releaseRunTables();
    fftool_entry::exitRoutine = nullptr;
    fftool_reset_option_values();
    fftool_reset_run_log();
    return status;
}

void fftool_exit(int status)
{
    // Unwinds first; fftool_main runs the stored cleanup and the exit hook
    // once the stack of the failing step has been released.
    throw fftool_entry::RunExit{status};
}

void fftool_cleanup(int status)
{
    FftoolProcessState& state = fftool_state();
    if (state.exited)
        return;
    state.exited = true;
    FftoolRunTables& run = fftool_run();
    FftoolOptionValues& options = fftool_options();

    if (options.benchmark)
        av_log(nullptr, AV_LOG_INFO, "bench: maxrss=%ikB\n", int(fftool_entry::maxResidentKilobytes()));

    // A run that ended before its inputs were all open still leaves its
    // report: the failure is what the report is for. Checked against the
    // inputs opened so far, which are still listed.
    fftool_open_planned_report();
    fftool_entry::releaseRunTables();

    if (run.vstatsFile) {
        if (std::fclose(run.vstatsFile.release()) != 0) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(AVERROR(errno), text, sizeof(text));
            av_log(nullptr, AV_LOG_ERROR, "Error closing vstats file, loss of information possible: %s\n", text);
        }
    }
    options.vstats_filename.clear();
    fftool_free_option_dicts();
    if (fftool_entry::networkStarted) {
        fftool_entry::networkStarted = false;
        avformat_network_deinit();
    }

    if (state.receivedSigterm.load()) {
        av_log(nullptr, AV_LOG_INFO, "Exiting normally, received signal %d.\n", state.receivedSigterm.load());
    } else if (status && state.transcodeInitDone.load()) {
        av_log(nullptr, AV_LOG_INFO, "Conversion failed!\n");
    }
    fftool_restore_terminal();
}

// The tool never takes the terminal over in process: the application's
// standard input is not the user's keyboard, and raw mode or signal handlers
// would outlive the run.
void fftool_setup_terminal() {}

void fftool_restore_terminal()
{
    av_log(nullptr, AV_LOG_QUIET, "%s", "");
}

void fftool_drop_used_options(AVDictionary** a, const AVDictionary* b)
{
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(b, "", entry, AV_DICT_IGNORE_SUFFIX)))
        av_dict_set(a, entry->key, nullptr, AV_DICT_MATCH_CASE);
}

void fftool_check_leftover_options(const AVDictionary* m)
{
    if (const AVDictionaryEntry* entry = av_dict_get(m, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
        av_log(nullptr, AV_LOG_FATAL, "Option %s not found.\n", entry->key);
        fftool_exit(1);
    }
}

int fftool_guess_layout(FftoolInputStream* ist)
{
    AVCodecContext* decoder = ist ? ist->decCtx.get() : nullptr;
    if (!decoder)
        return 0;
    if (decoder->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        return 1;
    const int channels = decoder->ch_layout.nb_channels;
    if (channels <= 0 || channels > ist->guessLayoutMax)
        return 0;
    AVChannelLayout guessed{};
    av_channel_layout_default(&guessed, channels);
    if (guessed.order == AV_CHANNEL_ORDER_UNSPEC)
        return 0;
    av_channel_layout_uninit(&decoder->ch_layout);
    decoder->ch_layout = guessed;
    char name[256] = {};
    av_channel_layout_describe(&decoder->ch_layout, name, sizeof(name));
    av_log(nullptr, AV_LOG_WARNING, "Guessed Channel Layout for  Input Stream #%d.%d : %s\n", ist->fileIndex,
           ist->st ? ist->st->index : 0, name);
    return 1;
}

int fftool_interrupt_callback(void*)
{
    const FftoolProcessState& state = fftool_state();
    return state.receivedNbSignals.load() > state.transcodeInitDone.load();
}

const AVIOInterruptCB fftool_interrupt_cb = {fftool_interrupt_callback, nullptr};
