#pragma once

// The command tool's option table, the per-file context that the per-file
// options fill, the process-wide option values, and the parsing of a whole
// command line into opened inputs, outputs and filter graphs.
//
// Every value here is process-wide and unlocked (one run at a time, see
// cmdutils.h). fftool_reset_option_values() is called by the entry at the
// start of every run, so nothing a run sets reaches a later one.

#include "engine/fftool/cmdutils.h"
#include "engine/fftool/cmdutils_help.h"

#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct AVIOContext;

// One -map entry.
struct FftoolStreamMap
{
    int disabled = 0;
    int file_index = 0;
    int stream_index = 0;
    int sync_file_index = 0;
    int sync_stream_index = 0;
    std::string linklabel; // a complex filter graph's output, "[label]"
};

// One -map_channel entry.
struct FftoolChannelMap
{
    int file_idx = 0;
    int stream_idx = 0;
    int channel_idx = 0; // -1 mutes the channel
    int ofile_idx = 0;
    int ostream_idx = 0;
};

// The context one input or output group fills: one field or list per per-file
// option, named after the option; stream-specific ones are lists kept in
// command-line order. Made for each file, used to open it, dropped when the
// file is open.
struct FftoolFileOptions
{
    FftoolOptionGroup* g = nullptr;

    // input and output
    int64_t ss = INT64_MIN;    // -ss: unset (AV_NOPTS_VALUE)
    int64_t sseof = INT64_MIN; // -sseof: unset (AV_NOPTS_VALUE)
    int seek_timestamp = 0;
    std::string f; // forced container format
    std::vector<FftoolSpecifierOpt> codec; // -c and -codec
    std::vector<FftoolSpecifierOpt> ac;
    std::vector<FftoolSpecifierOpt> ar;
    std::vector<FftoolSpecifierOpt> r;
    std::vector<FftoolSpecifierOpt> s;
    std::vector<FftoolSpecifierOpt> pix_fmt;
    std::vector<FftoolSpecifierOpt> sample_fmt;
    std::vector<FftoolSpecifierOpt> tag;
    std::vector<FftoolSpecifierOpt> top;
    int vn = 0;
    int an = 0;
    int sn = 0;
    int dn = 0;

    // input only
    int accurate_seek = 1;
    int re = 0;
    int stream_loop = 0;
    int thread_queue_size = 0;
    int64_t itsoffset = 0;
    std::vector<FftoolSpecifierOpt> itsscale;
    std::vector<FftoolSpecifierOpt> dump_attachment;
    std::vector<FftoolSpecifierOpt> hwaccel;
    std::vector<FftoolSpecifierOpt> hwaccel_device;
    std::vector<FftoolSpecifierOpt> autorotate;
    std::vector<FftoolSpecifierOpt> discard;
    std::vector<FftoolSpecifierOpt> reinit_filter;
    std::vector<FftoolSpecifierOpt> guess_layout_max;
    std::vector<FftoolSpecifierOpt> fix_sub_duration;
    std::vector<FftoolSpecifierOpt> canvas_size;

    // output only
    int64_t t = INT64_MAX;       // recording time: unlimited
    int64_t to = INT64_MAX;      // stop time: unlimited
    uint64_t fs = UINT64_MAX;    // size limit: unlimited
    float muxdelay = 0.7f;       // seconds
    float muxpreload = 0.0f;     // seconds
    int map_chapters = INT_MAX;  // chapters' input file: automatic
    int shortest = 0;
    std::vector<FftoolStreamMap> map;
    std::vector<FftoolChannelMap> map_channel;
    std::vector<std::string> attach;
    std::vector<int> streamid; // indexed by output stream index
    std::vector<FftoolSpecifierOpt> metadata;
    std::vector<FftoolSpecifierOpt> map_metadata;
    std::vector<FftoolSpecifierOpt> program;
    std::vector<FftoolSpecifierOpt> pre;
    std::vector<FftoolSpecifierOpt> frames;
    std::vector<FftoolSpecifierOpt> bsf;
    std::vector<FftoolSpecifierOpt> q;
    std::vector<FftoolSpecifierOpt> force_key_frames;
    std::vector<FftoolSpecifierOpt> force_fps;
    std::vector<FftoolSpecifierOpt> aspect;
    std::vector<FftoolSpecifierOpt> rc_override;
    std::vector<FftoolSpecifierOpt> intra_matrix;
    std::vector<FftoolSpecifierOpt> inter_matrix;
    std::vector<FftoolSpecifierOpt> chroma_intra_matrix;
    std::vector<FftoolSpecifierOpt> copyinkf;
    std::vector<FftoolSpecifierOpt> copypriorss;
    std::vector<FftoolSpecifierOpt> filter;
    std::vector<FftoolSpecifierOpt> filter_script;
    std::vector<FftoolSpecifierOpt> pass;
    std::vector<FftoolSpecifierOpt> passlogfile;
    std::vector<FftoolSpecifierOpt> apad;
    std::vector<FftoolSpecifierOpt> disposition;
};

struct FftoolAvioCloser
{
    void operator()(AVIOContext* context) const;
};
using FftoolAvioPtr = std::unique_ptr<AVIOContext, FftoolAvioCloser>;

// The values global options store, with their initial values, plus the
// values a few global handlers keep.
struct FftoolOptionValues
{
    int y = 0; // overwrite outputs
    int n = 0; // never overwrite outputs
    int ignore_unknown = 0;
    int copy_unknown = 0;
    int hide_banner = 0;
    int benchmark = 0;
    int benchmark_all = 0;
    int stdin_interaction = 1; // -stdin
    int dump = 0;
    int hex = 0;
    float frame_drop_threshold = 0.0f;
    int async = 0;
    float adrift_threshold = 0.1f;
    int copyts = 0;
    int start_at_zero = 0;
    int copytb = -1;
    float dts_delta_threshold = 10.0f;
    float dts_error_threshold = 3600.0f * 30.0f;
    int xerror = 0;
    int stats = -1; // on
    int debug_ts = 0;
    float max_error_rate = 2.0f / 3.0f;
    int bits_per_raw_sample = 0;
    int intra = 0;
    int deinterlace = 0;
    int psnr = 0;
    int qphist = 0;
    std::string videotoolbox_pixfmt;
    int vol = 256;
    int isync = 0;
    int override_ffserver = 0;

    // kept by handlers
    int video_sync_method = -1; // automatic
    int abort_on_flags = 0;
    std::string vstats_filename;
    std::string sdp_filename;
    std::string progress_url;    // opened with the run's other logs
    FftoolAvioPtr progress_avio;
    std::string report_path;     // the planned report, until it opens
    std::time_t report_started = 0;
    int input_stream_potentially_available = 0;
};

FftoolOptionValues& fftool_options();
// Back to the initial values, closing the progress output and the report file.
void fftool_reset_option_values();

// Opens what the run writes about itself (the -progress output, the report)
// and checks the -vstats file, which opens at the first encoded picture:
// once every input is open and before any output is, so that none of them
// writes over a file the run reads or, without -y, any existing file. A
// refusal ends the run.
void fftool_open_run_logs();

// The table: fftool_option_count entries, then one without a name.
inline constexpr int fftool_option_count = 165;
extern const FftoolOptionDef fftool_option_table[];

// The file kinds a command line is split into, in fftool_option_groups order.
enum FftoolGroupKind {
    FFTOOL_GROUP_OUTFILE = 0,
    FFTOOL_GROUP_INFILE = 1,
};
extern const FftoolOptionGroupDef fftool_option_groups[2];

// Splits and applies the command line, opens every input and output and
// configures the complex filter graphs. 0 or a negative status (logged).
int fftool_parse_options(int argc, char** argv, const char* tag);

// --- handlers the table names ----------------------------------------------

// Refused in process: they would change the whole process.
int fftool_opt_max_alloc(void* optctx, const char* opt, const char* arg);
int fftool_opt_cpuflags(void* optctx, const char* opt, const char* arg);
int fftool_opt_timelimit(void* optctx, const char* opt, const char* arg);
int fftool_opt_report(void* optctx, const char* opt, const char* arg);

// Per-file and global handlers of the input/output files layer.
int fftool_opt_vcodec(void* optctx, const char* opt, const char* arg);
int fftool_opt_acodec(void* optctx, const char* opt, const char* arg);
int fftool_opt_scodec(void* optctx, const char* opt, const char* arg);
int fftool_opt_dcodec(void* optctx, const char* opt, const char* arg);
int fftool_opt_vframes(void* optctx, const char* opt, const char* arg);
int fftool_opt_aframes(void* optctx, const char* opt, const char* arg);
int fftool_opt_dframes(void* optctx, const char* opt, const char* arg);
int fftool_opt_vf(void* optctx, const char* opt, const char* arg);
int fftool_opt_af(void* optctx, const char* opt, const char* arg);
int fftool_opt_aq(void* optctx, const char* opt, const char* arg);
int fftool_opt_vtag(void* optctx, const char* opt, const char* arg);
int fftool_opt_atag(void* optctx, const char* opt, const char* arg);
int fftool_opt_stag(void* optctx, const char* opt, const char* arg);
int fftool_opt_vbsf(void* optctx, const char* opt, const char* arg);
int fftool_opt_absf(void* optctx, const char* opt, const char* arg);
int fftool_opt_qscale(void* optctx, const char* opt, const char* arg);
int fftool_opt_profile(void* optctx, const char* opt, const char* arg);
int fftool_opt_b(void* optctx, const char* opt, const char* arg);
int fftool_opt_ab(void* optctx, const char* opt, const char* arg);
int fftool_opt_channel_layout(void* optctx, const char* opt, const char* arg);
int fftool_opt_timecode(void* optctx, const char* opt, const char* arg);
int fftool_opt_timestamp(void* optctx, const char* opt, const char* arg);
int fftool_opt_map(void* optctx, const char* opt, const char* arg);
int fftool_opt_map_channel(void* optctx, const char* opt, const char* arg);
int fftool_opt_attach(void* optctx, const char* opt, const char* arg);
int fftool_opt_streamid(void* optctx, const char* opt, const char* arg);
int fftool_opt_apre(void* optctx, const char* opt, const char* arg);
int fftool_opt_vpre(void* optctx, const char* opt, const char* arg);
int fftool_opt_spre(void* optctx, const char* opt, const char* arg);
int fftool_opt_fpre(void* optctx, const char* opt, const char* arg);
int fftool_opt_target(void* optctx, const char* opt, const char* arg);
int fftool_opt_vsync(void* optctx, const char* opt, const char* arg);
int fftool_opt_abort_on(void* optctx, const char* opt, const char* arg);
int fftool_opt_progress(void* optctx, const char* opt, const char* arg);
int fftool_opt_vstats(void* optctx, const char* opt, const char* arg);
int fftool_opt_vstats_file(void* optctx, const char* opt, const char* arg);
int fftool_opt_sdp_file(void* optctx, const char* opt, const char* arg);
int fftool_opt_filter_complex(void* optctx, const char* opt, const char* arg);
int fftool_opt_lavfi(void* optctx, const char* opt, const char* arg);
int fftool_opt_filter_complex_script(void* optctx, const char* opt, const char* arg);
int fftool_opt_sameq(void* optctx, const char* opt, const char* arg);
int fftool_opt_same_quant(void* optctx, const char* opt, const char* arg);
int fftool_opt_vc(void* optctx, const char* opt, const char* arg);
int fftool_opt_tvstd(void* optctx, const char* opt, const char* arg);

// Listings and help (information options: the run ends after them) are
// declared in cmdutils_help.h.
