#pragma once

// The in-process media command tool: the records of one run, the tables that
// hold them, the state that lives beside them, and the entry, exit and hook
// routines that every layer of the tool shares.
//
// Threading: one run at a time in the process. fftool_main takes a
// process-wide lock for the whole run, so everything declared here is touched
// only by the thread inside fftool_main (and by the input reader threads of
// that run, which own only their own demuxer and queue). Nothing here is safe
// to use from another thread while a run is active.
//
// Ownership: the run tables own every record through unique_ptr, and every
// record owns its FFmpeg objects through unique_ptr with a deleter (or one of
// the small owners below). A fatal error unwinds from fftool_exit by an
// exception, so whatever a record holds when the error strikes is released by
// the cleanup that empties the tables: nothing may be held in a raw owning
// pointer across a call that can fail.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/eval.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include "engine/fftool/cmdutils.h"
#include "platform/media/FFmpegHandles.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FftoolInputFile;
struct FftoolInputStream;
struct FftoolOutputFile;
struct FftoolOutputStream;
struct FftoolFilterGraph;
struct FftoolInputFilter;
struct FftoolOutputFilter;

// ---------------------------------------------------------------------------
// Owners for the FFmpeg objects that platform/media has no handle for.

struct FftoolFilterGraphDeleter
{
    void operator()(AVFilterGraph* graph) const;
};
struct FftoolFilterInOutDeleter
{
    void operator()(AVFilterInOut* inOut) const;
};
struct FftoolBsfDeleter
{
    void operator()(AVBSFContext* context) const;
};
struct FftoolParserDeleter
{
    void operator()(AVCodecParserContext* parser) const;
};
struct FftoolBufferRefDeleter
{
    void operator()(AVBufferRef* buffer) const;
};
struct FftoolCodecParametersDeleter
{
    void operator()(AVCodecParameters* parameters) const;
};
struct FftoolExprDeleter
{
    void operator()(AVExpr* expression) const;
};
// An AVSubtitle allocated with new: its rectangles are freed, then itself.
struct FftoolSubtitleDeleter
{
    void operator()(AVSubtitle* subtitle) const;
};
// An output container: closes its file unless the format writes none
// (AVFMT_NOFILE), then frees the context.
struct FftoolOutputFormatDeleter
{
    void operator()(AVFormatContext* context) const;
};

using FftoolFilterGraphPtr = std::unique_ptr<AVFilterGraph, FftoolFilterGraphDeleter>;
using FftoolFilterInOutPtr = std::unique_ptr<AVFilterInOut, FftoolFilterInOutDeleter>;
using FftoolBsfPtr = std::unique_ptr<AVBSFContext, FftoolBsfDeleter>;
using FftoolParserPtr = std::unique_ptr<AVCodecParserContext, FftoolParserDeleter>;
using FftoolBufferRefPtr = std::unique_ptr<AVBufferRef, FftoolBufferRefDeleter>;
using FftoolCodecParametersPtr = std::unique_ptr<AVCodecParameters, FftoolCodecParametersDeleter>;
using FftoolExprPtr = std::unique_ptr<AVExpr, FftoolExprDeleter>;
using FftoolSubtitlePtr = std::unique_ptr<AVSubtitle, FftoolSubtitleDeleter>;
using FftoolOutputFormatPtr = std::unique_ptr<AVFormatContext, FftoolOutputFormatDeleter>;

// An owned AVChannelLayout: a custom-order layout holds an allocation.
struct FftoolChannelLayout
{
    AVChannelLayout layout{};
    FftoolChannelLayout() = default;
    ~FftoolChannelLayout() { av_channel_layout_uninit(&layout); }
    FftoolChannelLayout(const FftoolChannelLayout&) = delete;
    FftoolChannelLayout& operator=(const FftoolChannelLayout&) = delete;
    // Copies FFmpeg's layout in; returns FFmpeg's status.
    int assign(const AVChannelLayout& from);
};

// ---------------------------------------------------------------------------
// Hardware decoding. Linux builds have no acceleration entry: the table holds
// only its terminating row, "none" and "auto" decode in software.

enum FftoolHWAccelID {
    FFTOOL_HWACCEL_NONE = 0,
    FFTOOL_HWACCEL_AUTO,
    FFTOOL_HWACCEL_VIDEOTOOLBOX,
};

struct FftoolHWAccel
{
    const char* name; // null ends the table
    int (*init)(AVCodecContext* decoder);
    FftoolHWAccelID id;
    AVPixelFormat pixFmt;
};

// Ends with a row whose name is null; on this platform that is the only row.
extern const FftoolHWAccel fftool_hwaccels[];

// The names -hwaccel accepts besides "none" and "auto", for the option
// parser's check and its "Supported hwaccels: " list.
extern const char* const fftool_hwaccel_names[];

// Decoder callbacks: every decoder the tool opens gets these, with its
// FftoolInputStream as the decoder context's opaque pointer.
AVPixelFormat fftool_choose_format(AVCodecContext* decoder, const AVPixelFormat* formats);
int fftool_get_buffer(AVCodecContext* decoder, AVFrame* frame, int flags);
int fftool_videotoolbox_init(AVCodecContext* decoder);
void fftool_videotoolbox_uninit(AVCodecContext* decoder);
int fftool_videotoolbox_retrieve(AVCodecContext* decoder, AVFrame* frame);

// Ends the run when an input stream that is to be decoded cannot be: no
// decoder for it here, or hardware decoding asked for by a name this
// platform's table lacks. Called before an output file is opened, so that a
// command that cannot decode writes nothing, not even a file of its sound.
void fftool_refuse_impossible_decoding();

// ---------------------------------------------------------------------------
// Run records.

// Input stream decoding needs (bit flags of FftoolInputStream::decodingNeeded).
inline constexpr int FFTOOL_DECODING_FOR_OST = 1;
inline constexpr int FFTOOL_DECODING_FOR_FILTER = 2;

// Output stream finished flags (FftoolOutputStream::finished).
inline constexpr int FFTOOL_ENCODER_FINISHED = 1;
inline constexpr int FFTOOL_MUXER_FINISHED = 2;

struct FftoolInputFile
{
    platform::media::InputFormatPtr ctx;
    bool eofReached = false;
    bool eagain = false;
    int istIndex = 0;       // first stream in the run's input stream table
    int nbStreams = 0;      // streams of ctx when it was opened
    int nbStreamsWarn = 0;  // streams already warned about when new ones appear
    int64_t startTime = AV_NOPTS_VALUE;     // -ss
    int64_t recordingTime = INT64_MAX;      // -t
    int64_t inputTsOffset = 0;              // -itsoffset
    int64_t tsOffset = 0;                   // applied to every packet read
    int64_t lastTs = AV_NOPTS_VALUE;
    int rateEmu = 0;                        // -re
    int accurateSeek = 1;                   // -accurate_seek
    int loop = 0;                           // -stream_loop
    int64_t duration = 0;                   // of one pass, for looping
    AVRational timeBase{1, 1};              // of duration
    int threadQueueSize = 8;                // -thread_queue_size
    bool nonBlocking = false;
    bool joined = false;
    std::string name;                       // as given on the command line
    std::vector<std::string> listedFiles;   // what a concat list names, read as the input plays
    // -dump_attachment: the streams and the names given, written once every
    // input is open (fftool_dump_attachments).
    std::vector<std::pair<AVStream*, std::string>> attachmentDumps;
};

struct FftoolInputStream
{
    FftoolInputStream();
    ~FftoolInputStream();
    FftoolInputStream(const FftoolInputStream&) = delete;
    FftoolInputStream& operator=(const FftoolInputStream&) = delete;

    int fileIndex = 0;
    AVStream* st = nullptr;        // owned by the input file's container
    bool discard = true;           // until an output or a filter graph uses it
    int userSetDiscard = AVDISCARD_NONE;
    int decodingNeeded = 0;        // FFTOOL_DECODING_FOR_* flags

    const AVCodec* dec = nullptr;
    platform::media::CodecContextPtr decCtx;
    FftoolDict decoderOpts;
    platform::media::FramePtr decodedFrame;
    platform::media::FramePtr filterFrame;
    platform::media::PacketPtr packet;

    // Timestamps, in AV_TIME_BASE units unless told otherwise.
    int64_t start = AV_NOPTS_VALUE;
    int64_t nextDts = AV_NOPTS_VALUE;
    int64_t dts = AV_NOPTS_VALUE;
    int64_t nextPts = AV_NOPTS_VALUE;
    int64_t pts = AV_NOPTS_VALUE;
    bool wrapCorrectionDone = false;
    bool sawFirstTs = false;
    int64_t filterInRescaleDeltaLast = AV_NOPTS_VALUE;
    int64_t minPts = INT64_MAX;
    int64_t maxPts = INT64_MIN;
    int64_t cfrNextPts = AV_NOPTS_VALUE;
    int64_t nbSamples = 0;
    double tsScale = 1.0;          // -itsscale
    bool gotOutput = false;
    std::vector<int64_t> dtsBuffer;

    // Video.
    int autorotate = 1;
    AVRational framerate{0, 0};    // forced by -r on the input
    int topFieldFirst = -1;        // -top
    int resampleWidth = 0;         // size and format as decoded
    int resampleHeight = 0;
    int resamplePixFmt = AV_PIX_FMT_NONE;

    // Audio.
    int guessLayoutMax = INT32_MAX;
    int resampleSampleFmt = AV_SAMPLE_FMT_NONE;
    int resampleSampleRate = 0;
    int resampleChannels = 0;
    FftoolChannelLayout resampleChLayout;

    // Subtitles.
    int fixSubDuration = 0;
    struct PreviousSubtitle
    {
        int gotOutput = 0;
        int ret = 0;
        AVSubtitle subtitle{}; // freed by the destructor
    } prevSub;
    struct Sub2Video
    {
        int64_t lastPts = AV_NOPTS_VALUE;
        int64_t endPts = AV_NOPTS_VALUE;
        platform::media::FramePtr frame;
        int w = 0;
        int h = 0;
    } sub2video;

    // Filter graphs it feeds (owned by their graphs).
    std::vector<FftoolInputFilter*> filters;
    int reinitFilters = -1;        // -reinit_filter

    // Hardware decoding.
    FftoolHWAccelID hwaccelId = FFTOOL_HWACCEL_NONE;       // asked for
    FftoolHWAccelID activeHwaccelId = FFTOOL_HWACCEL_NONE; // in use
    std::string hwaccelDevice;
    AVPixelFormat hwaccelPixFmt = AV_PIX_FMT_NONE;
    AVPixelFormat hwaccelOutputFormat = AV_PIX_FMT_NONE;
    AVPixelFormat hwaccelRetrievedPixFmt = AV_PIX_FMT_NONE;
    void* hwaccelCtx = nullptr;    // released through hwaccelUninit
    void (*hwaccelUninit)(AVCodecContext*) = nullptr;
    int (*hwaccelGetBuffer)(AVCodecContext*, AVFrame*, int) = nullptr;
    int (*hwaccelRetrieveData)(AVCodecContext*, AVFrame*) = nullptr;
    FftoolBufferRefPtr hwFramesCtx;

    // Statistics for the final report.
    uint64_t dataSize = 0;
    uint64_t nbPackets = 0;
    uint64_t framesDecoded = 0;
    uint64_t samplesDecoded = 0;
};

struct FftoolOutputFile
{
    FftoolOutputFormatPtr ctx;
    FftoolDict opts;                  // muxer options
    int ostIndex = 0;                       // first stream in the output stream table
    int64_t recordingTime = INT64_MAX;      // -t, or -to minus -ss
    int64_t startTime = AV_NOPTS_VALUE;     // -ss
    uint64_t limitFilesize = UINT64_MAX;    // -fs
    int shortest = 0;
    bool headerWritten = false;
    // The trailer was written without error; a run succeeds only when every
    // output has it.
    bool trailerWritten = false;
    std::string name;
};

struct FftoolOutputStream
{
    FftoolOutputStream();
    ~FftoolOutputStream();
    FftoolOutputStream(const FftoolOutputStream&) = delete;
    FftoolOutputStream& operator=(const FftoolOutputStream&) = delete;

    int fileIndex = 0;
    int index = 0;                 // in its file
    int sourceIndex = -1;          // input stream table index, -1 when fed by a graph
    AVStream* st = nullptr;        // owned by the output file's container
    int encodingNeeded = 0;
    int frameNumber = 0;
    FftoolInputStream* syncIst = nullptr;
    int64_t syncOpts = 0;          // next expected output pts, encoder time base
    int64_t firstPts = AV_NOPTS_VALUE;
    int64_t lastMuxDts = AV_NOPTS_VALUE;
    // Largest pts + duration handed to the muxer, in st->time_base; the
    // status report's time is the largest of these.
    int64_t endPts = AV_NOPTS_VALUE;
    AVRational muxTimebase{0, 1};
    AVRational encTimebase{0, 0};

    std::vector<FftoolBsfPtr> bsfCtx; // the -bsf chain, in order
    std::vector<std::string> bsfNames;
    std::vector<std::string> bsfArgs;

    const AVCodec* enc = nullptr;
    int64_t maxFrames = INT64_MAX;
    platform::media::FramePtr filteredFrame;
    platform::media::FramePtr lastFrame;
    int lastDropped = 0;
    int lastNbFrames = 0;
    // How often each of the last three pictures was repeated before the
    // next; their middle value repeats the final picture at the end.
    std::array<int64_t, 3> lastNb0Frames{};
    platform::media::CodecContextPtr encCtx;
    FftoolCodecParametersPtr refPar; // copy of the input's parameters for stream copy
    FftoolParserPtr parser;
    platform::media::CodecContextPtr parserAvctx;

    // Video.
    AVRational frameRate{0, 0};
    int isCfr = 0;
    int forceFps = 0;
    int topFieldFirst = -1;
    int rotateOverridden = 0;
    double rotateOverrideValue = 0.0;
    AVRational frameAspectRatio{0, 0};
    std::vector<int64_t> forcedKfPts;
    int forcedKfIndex = 0;
    std::string forcedKeyframes;
    FftoolExprPtr forcedKeyframesPexpr;
    std::array<double, 5> forcedKeyframesExprConstValues{};
    int keepPixFmt = 0;
    int qscaleFixed = 0;

    // Audio.
    std::vector<int> audioChannelsMap; // -map_channel
    int audioChannelsMapped = 0;
    std::string apad;

    // Two-pass log.
    std::string logfilePrefix;
    FftoolFilePtr logfile;
    // The pass-2 log read back; encCtx->stats_in points into it (the codec
    // context never frees that field itself).
    std::string statsIn;

    // Filtering.
    FftoolOutputFilter* filter = nullptr; // owned by its graph
    std::string avfilter;                 // the -filter/-filter_script text
    std::string filters;
    std::string filtersScript;

    FftoolDict encoderOpts;
    FftoolDict swsDict;
    FftoolDict swrOpts;
    FftoolDict resampleOpts;

    int finished = 0;              // FFTOOL_*_FINISHED flags
    int unavailable = 0;
    int streamCopy = 0;
    bool initialized = false;
    bool inputsDone = false;
    std::string attachmentFilename;
    int copyInitialNonkeyframes = 0;
    int copyPriorStart = -1;
    std::string disposition;

    // Packets that arrive before the header is written.
    std::deque<platform::media::PacketPtr> muxingQueue;
    int maxMuxingQueueSize = 128;

    // Statistics for the status line and the final report.
    int quality = 0;               // last packet's quality, lambda units
    int pictType = 0;              // last packet's picture type, 0 = none
    std::array<int64_t, 4> error{};
    uint64_t dataSize = 0;
    uint64_t packetsWritten = 0;
    uint64_t framesEncoded = 0;
    uint64_t samplesEncoded = 0;
};

struct FftoolInputFilter
{
    AVFilterContext* filter = nullptr;     // owned by graph->graph
    FftoolInputStream* ist = nullptr;
    FftoolFilterGraph* graph = nullptr;
    std::string name;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
};

struct FftoolOutputFilter
{
    AVFilterContext* filter = nullptr;     // owned by graph->graph
    FftoolOutputStream* ost = nullptr;     // none until bound
    FftoolFilterGraph* graph = nullptr;
    std::string name;
    // A complex graph's unconnected output until its output stream exists.
    FftoolFilterInOutPtr outTmp;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
};

struct FftoolFilterGraph
{
    int index = 0;
    std::string graphDesc;                 // empty for a simple graph
    FftoolFilterGraphPtr graph;            // none until configured
    int reconfiguration = 0;               // set after the first configuration
    std::vector<std::unique_ptr<FftoolInputFilter>> inputs;
    std::vector<std::unique_ptr<FftoolOutputFilter>> outputs;
};

// ---------------------------------------------------------------------------
// Run tables: what one run opens. Emptied by the cleanup at the end of every
// run, so each run starts with empty tables.

struct FftoolRunTables
{
    // Records point at each other (filters at streams, streams at files'
    // containers), so the cleanup empties the tables in a fixed order
    // (graphs, output files, output streams, input threads, input files,
    // input streams) instead of leaving it to destruction order.
    std::vector<std::unique_ptr<FftoolInputStream>> inputStreams;
    std::vector<std::unique_ptr<FftoolInputFile>> inputFiles;
    std::vector<std::unique_ptr<FftoolOutputStream>> outputStreams;
    std::vector<std::unique_ptr<FftoolOutputFile>> outputFiles;
    std::vector<std::unique_ptr<FftoolFilterGraph>> filterGraphs;

    // The -vstats file, opened at the first encoded video frame.
    FftoolFilePtr vstatsFile;
    // Subtitle encoding buffer.
    std::vector<uint8_t> subtitleOut;

    // The local files the run's muxers have written (absolute paths), which
    // they may write again without -y.
    std::vector<std::string> writtenFiles;
    // A muxer was refused a file it wanted to write: the run ends as soon as
    // the muxer returns.
    bool fileRefused = false;
};

FftoolRunTables& fftool_run();

// ---------------------------------------------------------------------------
// Process counters. Reset at the start of every run (a failed run must change
// nothing for the next), except the report clock, which paces status lines
// across runs.

struct FftoolProcessState
{
    std::atomic<int> receivedSigterm{0};   // last signal, 0 = none
    std::atomic<int> receivedNbSignals{0};
    std::atomic<int> transcodeInitDone{0};
    int mainReturnCode = 0;                // 1 after a failed packet write
    uint64_t framesDecoded = 0;            // decode_error_stat[0]
    uint64_t decodeErrors = 0;             // decode_error_stat[1]
    int nbFramesDup = 0;
    int nbFramesDrop = 0;
    int64_t lastReportTime = -1;           // monotonic µs, -1 = none yet
    std::array<int, 52> qpHistogram{};
    bool exited = false;                   // the cleanup has run
    bool transcodingSetUp = false;         // fftool_transcode was entered
};

FftoolProcessState& fftool_state();

// ---------------------------------------------------------------------------
// Entry, exit and cleanup.

// One run of the tool on the calling thread. argv[0] is the program name
// ("ffmpeg"); argv[argc] is null. tag stays valid until the call returns and
// is handed unchanged to the hooks. Returns 0 on success; the run succeeded
// only when that is 0. Serialised: a second caller waits for the first. The
// run's log settings are its own (ffmpeg_log.h): the process's log level and
// callback are the same after the run as before.
int fftool_main(int argc, char** argv, const char* tag);

// fftool_exit (declared with the option layer) ends the run: it unwinds to
// fftool_main, which then runs the stored cleanup once, calls the exit hook
// and returns the status. Only ever on the thread inside fftool_main, and
// never from a callback that FFmpeg's C code calls (the unwind cannot cross
// it). Code that catches exceptions on the way must not catch everything.

// The cleanup a fatal end runs.
void fftool_set_exit_routine(void (*routine)(int status));

// Releases everything the run opened and empties the run tables. Safe to
// call twice.
void fftool_cleanup(int status);

// Defined by the transcoding loop (ffmpeg_transcode.cpp): the run's
// work once its files are open. 0 at a normal end, negative when the set-up
// failed.
int fftool_transcode(const char* tag);

// Stops and joins the input reader threads of the run, if any (defined with
// the loop; harmless when none run).
void fftool_stop_input_threads();

// The status line (and the -progress block); times are monotonic µs.
void fftool_status_report(int isLast, int64_t timerStart, int64_t curTime, const char* tag);

// Builds the status line of one report into line (NUL-terminated, cut to
// size) from the run tables and counters, without printing it or touching the
// report clock; with qpHistogram the first video stream's q is counted into
// the process histogram. Appends the -progress lines to progress when it is
// not null. The report uses it; tests call it with fake records.
void fftool_build_status_line(char* line, size_t size, int isLast, double elapsedSeconds, bool qpHistogram,
                              std::string* progress);

// In process the terminal is never touched (the application's standard input
// is not the user's keyboard): these keep the call sites around the overwrite
// check and do nothing beyond the empty quiet log line.
void fftool_setup_terminal();
void fftool_restore_terminal();

// Deletes from *a every key that b holds (letter case significant).
void fftool_drop_used_options(AVDictionary** a, const AVDictionary* b);
// Fatal ("Option %s not found.") when m still holds an entry.
void fftool_check_leftover_options(const AVDictionary* m);
// Gives an audio input stream without a layout the default one for its
// channel count, within its -guess_layout_max. 1 when it has a layout.
int fftool_guess_layout(FftoolInputStream* ist);

// The interrupt check given to every container the tool opens.
int fftool_interrupt_callback(void* opaque);
extern const AVIOInterruptCB fftool_interrupt_cb;

// ---------------------------------------------------------------------------
// What the host hears of its runs. The tool knows nothing of the host's jobs:
// it hands the tag of the run to whatever hooks the host installed. Called on
// the thread inside fftool_main, holding no lock of the tool's.

struct FftoolHooks
{
    // Once per opened input: its container duration in µs, or INT64_MIN when
    // unknown.
    void (*duration)(int64_t durationMicroseconds, const char* tag) = nullptr;
    // Each printed status line (a 1024-byte buffer, NUL-terminated).
    void (*progress)(const char* line, const char* tag) = nullptr;
    // After the cleanup of a fatal end.
    void (*exit)() = nullptr;
};

// Replaces the hooks; a null one is not called. Thread-safe, but meant to be
// called before the first run: a run that is under way may hear either set.
void fftool_set_hooks(const FftoolHooks& hooks);

// The tool's own calls of the installed hooks.
void fftool_report_duration(int64_t durationMicroseconds, const char* tag);
void fftool_report_progress(const char* line, const char* tag);
void fftool_report_exit();
