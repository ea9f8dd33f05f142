#include "engine/fftool/ffmpeg_opt.h"

// The command tool's option table. Order matters: lookups take the first
// entry whose name matches and help lists the entries in this order.

namespace {
namespace opt_table_local {

// The one instance of the process-wide values; the table stores addresses of
// its members, so it must be an object of static storage, not a local.
FftoolOptionValues values;

constexpr int HAS_ARG = FFTOOL_OPT_HAS_ARG;
constexpr int BOOL = FFTOOL_OPT_BOOL;
constexpr int EXPERT = FFTOOL_OPT_EXPERT;
constexpr int STRING = FFTOOL_OPT_STRING;
constexpr int VIDEO = FFTOOL_OPT_VIDEO;
constexpr int AUDIO = FFTOOL_OPT_AUDIO;
constexpr int INT = FFTOOL_OPT_INT;
constexpr int FLOAT = FFTOOL_OPT_FLOAT;
constexpr int SUBTITLE = FFTOOL_OPT_SUBTITLE;
constexpr int INT64 = FFTOOL_OPT_INT64;
constexpr int EXIT = FFTOOL_OPT_EXIT;
constexpr int DATA = FFTOOL_OPT_DATA;
constexpr int PERFILE = FFTOOL_OPT_PERFILE;
constexpr int OFFSET = FFTOOL_OPT_OFFSET;
constexpr int SPEC = FFTOOL_OPT_SPEC;
constexpr int TIME = FFTOOL_OPT_TIME;
constexpr int DOUBLE = FFTOOL_OPT_DOUBLE;
constexpr int INPUT = FFTOOL_OPT_INPUT;
constexpr int OUTPUT = FFTOOL_OPT_OUTPUT;

constexpr FftoolOptionDef handler(const char* name, int flags, FftoolOptionHandler fn, const char* help,
                                  const char* argname = nullptr)
{
    return FftoolOptionDef{name, flags, nullptr, fn, nullptr, help, argname};
}

constexpr FftoolOptionDef variable(const char* name, int flags, void* target, const char* help,
                                   const char* argname = nullptr)
{
    return FftoolOptionDef{name, flags, target, nullptr, nullptr, help, argname};
}

constexpr FftoolOptionDef field(const char* name, int flags, FftoolFieldAccessor accessor, const char* help,
                                const char* argname = nullptr)
{
    return FftoolOptionDef{name, flags, nullptr, nullptr, accessor, help, argname};
}

} // namespace opt_table_local
} // namespace

FftoolOptionValues& fftool_options()
{
    return opt_table_local::values;
}

#define FFTOOL_VALUE(member) (&opt_table_local::values.member)
#define FFTOOL_FIELD(member) ([](FftoolFileOptions& o) -> void* { return &o.member; })

// clang-format off
const FftoolOptionDef fftool_option_table[fftool_option_count + 1] = {
    // information options: the run ends after them
    opt_table_local::handler("L", opt_table_local::EXIT, fftool_show_license, "show the licence"),
    opt_table_local::handler("h", opt_table_local::EXIT, fftool_show_help, "show help", "topic"),
    opt_table_local::handler("?", opt_table_local::EXIT, fftool_show_help, "show help", "topic"),
    opt_table_local::handler("help", opt_table_local::EXIT, fftool_show_help, "show help", "topic"),
    opt_table_local::handler("-help", opt_table_local::EXIT, fftool_show_help, "show help", "topic"),
    opt_table_local::handler("version", opt_table_local::EXIT, fftool_show_version, "show the version"),
    opt_table_local::handler("buildconf", opt_table_local::EXIT, fftool_show_build_config, "show how the libraries were configured"),
    opt_table_local::handler("formats", opt_table_local::EXIT, fftool_show_formats, "list the container formats"),
    opt_table_local::handler("devices", opt_table_local::EXIT, fftool_show_devices, "list the devices"),
    opt_table_local::handler("codecs", opt_table_local::EXIT, fftool_show_codecs, "list the codecs"),
    opt_table_local::handler("decoders", opt_table_local::EXIT, fftool_show_decoders, "list the decoders"),
    opt_table_local::handler("encoders", opt_table_local::EXIT, fftool_show_encoders, "list the encoders"),
    opt_table_local::handler("bsfs", opt_table_local::EXIT, fftool_show_bit_stream_filters, "list the bitstream filters"),
    opt_table_local::handler("protocols", opt_table_local::EXIT, fftool_show_protocols, "list the protocols"),
    opt_table_local::handler("filters", opt_table_local::EXIT, fftool_show_filters, "list the filters"),
    opt_table_local::handler("pix_fmts", opt_table_local::EXIT, fftool_show_pixel_formats, "list the pixel formats"),
    opt_table_local::handler("layouts", opt_table_local::EXIT, fftool_show_layouts, "list the channel names and standard layouts"),
    opt_table_local::handler("sample_fmts", opt_table_local::EXIT, fftool_show_sample_formats, "list the audio sample formats"),
    opt_table_local::handler("colors", opt_table_local::EXIT, fftool_show_colors, "list the colour names"),

    // logging, reports and process-wide switches
    opt_table_local::handler("loglevel", opt_table_local::HAS_ARG, fftool_set_log_level, "set logging level", "loglevel"),
    opt_table_local::handler("v", opt_table_local::HAS_ARG, fftool_set_log_level, "set logging level", "loglevel"),
    opt_table_local::handler("report", 0, fftool_opt_report, "generate a report"),
    opt_table_local::handler("max_alloc", opt_table_local::HAS_ARG, fftool_opt_max_alloc, "limit the size of one allocation", "bytes"),
    opt_table_local::handler("cpuflags", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_cpuflags, "force processor features", "flags"),
    opt_table_local::variable("hide_banner", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(hide_banner), "leave out the banner", "hide_banner"),
    opt_table_local::handler("sources", opt_table_local::EXIT | opt_table_local::HAS_ARG, fftool_show_sources, "list the sources of an input device", "device"),
    opt_table_local::handler("sinks", opt_table_local::EXIT | opt_table_local::HAS_ARG, fftool_show_sinks, "list the sinks of an output device", "device"),

    opt_table_local::field("f", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(f), "force the container format", "fmt"),
    opt_table_local::variable("y", opt_table_local::BOOL, FFTOOL_VALUE(y), "overwrite output files"),
    opt_table_local::variable("n", opt_table_local::BOOL, FFTOOL_VALUE(n), "never overwrite output files"),
    opt_table_local::variable("ignore_unknown", opt_table_local::BOOL, FFTOOL_VALUE(ignore_unknown), "leave out streams of unknown kind"),
    opt_table_local::variable("copy_unknown", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(copy_unknown), "copy streams of unknown kind"),
    opt_table_local::field("c", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(codec), "codec name", "codec"),
    opt_table_local::field("codec", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(codec), "codec name", "codec"),
    opt_table_local::field("pre", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(pre), "preset name", "preset"),
    opt_table_local::handler("map", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_map, "set input stream mapping", "[-]input_file_id[:stream_specifier][,sync_file_id[:stream_specifier]]"),
    opt_table_local::handler("map_channel", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_map_channel, "route an input audio channel to an output channel", "file.stream.channel[:syncfile.syncstream]"),
    opt_table_local::field("map_metadata", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(map_metadata), "take an output's metadata from an input", "outfile[,metadata]:infile[,metadata]"),
    opt_table_local::field("map_chapters", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::OUTPUT, FFTOOL_FIELD(map_chapters), "the input file whose chapters are copied", "input_file_index"),
    opt_table_local::field("t", opt_table_local::HAS_ARG | opt_table_local::TIME | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(t), "record or transcode \"duration\" seconds of audio/video", "duration"),
    opt_table_local::field("to", opt_table_local::HAS_ARG | opt_table_local::TIME | opt_table_local::OFFSET | opt_table_local::OUTPUT, FFTOOL_FIELD(to), "the time at which recording stops", "time_stop"),
    opt_table_local::field("fs", opt_table_local::HAS_ARG | opt_table_local::INT64 | opt_table_local::OFFSET | opt_table_local::OUTPUT, FFTOOL_FIELD(fs), "largest output size in bytes", "limit_size"),
    opt_table_local::field("ss", opt_table_local::HAS_ARG | opt_table_local::TIME | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(ss), "set the start time offset", "time_off"),
    opt_table_local::field("sseof", opt_table_local::HAS_ARG | opt_table_local::TIME | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(sseof), "start time counted back from the end", "time_off"),
    opt_table_local::field("seek_timestamp", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::OFFSET | opt_table_local::INPUT, FFTOOL_FIELD(seek_timestamp), "let -ss seek by timestamp"),
    opt_table_local::field("accurate_seek", opt_table_local::BOOL | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::INPUT, FFTOOL_FIELD(accurate_seek), "seek exactly to -ss, not to the key frame before"),
    opt_table_local::field("itsoffset", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::TIME | opt_table_local::OFFSET | opt_table_local::INPUT, FFTOOL_FIELD(itsoffset), "shift the input's timestamps", "time_off"),
    opt_table_local::field("itsscale", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::DOUBLE | opt_table_local::SPEC | opt_table_local::INPUT, FFTOOL_FIELD(itsscale), "scale the input's timestamps", "scale"),
    opt_table_local::handler("timestamp", opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_timestamp, "the recording's date ('now' for the current time)", "time"),
    opt_table_local::field("metadata", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(metadata), "add metadata", "string=string"),
    opt_table_local::field("program", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(program), "add a program made of the given streams", "title=string:st=number..."),
    opt_table_local::handler("dframes", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_dframes, "how many data frames to write", "number"),
    opt_table_local::variable("benchmark", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(benchmark), "log the time the run took"),
    opt_table_local::variable("benchmark_all", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(benchmark_all), "log the time each step took"),
    opt_table_local::handler("progress", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_progress, "write machine-readable progress to an address", "url"),
    opt_table_local::variable("stdin", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(stdin_interaction), "enable or disable interaction on standard input"),
    opt_table_local::handler("timelimit", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_timelimit, "limit the processor time in seconds", "limit"),
    opt_table_local::variable("dump", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(dump), "log every input packet"),
    opt_table_local::variable("hex", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(hex), "log the packets' bytes too with -dump"),
    opt_table_local::field("re", opt_table_local::BOOL | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::INPUT, FFTOOL_FIELD(re), "read the input at its own frame rate"),
    opt_table_local::handler("target", opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_target, "a video disc kind (vcd, svcd, dvd, dv, dv50), optionally after pal-, ntsc- or film-", "type"),
    opt_table_local::handler("vsync", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_vsync, "how video frames follow their timestamps", ""),
    opt_table_local::variable("frame_drop_threshold", opt_table_local::HAS_ARG | opt_table_local::FLOAT | opt_table_local::EXPERT, FFTOOL_VALUE(frame_drop_threshold), "frames this far behind are dropped", ""),
    opt_table_local::variable("async", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::EXPERT, FFTOOL_VALUE(async), "how sound follows its timestamps", ""),
    opt_table_local::variable("adrift_threshold", opt_table_local::HAS_ARG | opt_table_local::FLOAT | opt_table_local::EXPERT, FFTOOL_VALUE(adrift_threshold), "sound drift tolerated before correcting", "threshold"),
    opt_table_local::variable("copyts", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(copyts), "keep the input's timestamps"),
    opt_table_local::variable("start_at_zero", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(start_at_zero), "with -copyts, start the timestamps at 0"),
    opt_table_local::variable("copytb", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::EXPERT, FFTOOL_VALUE(copytb), "time base of copied streams", "mode"),
    opt_table_local::field("shortest", opt_table_local::BOOL | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::OUTPUT, FFTOOL_FIELD(shortest), "end with the shortest input"),
    opt_table_local::field("apad", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(apad), "pad the sound", ""),
    opt_table_local::variable("dts_delta_threshold", opt_table_local::HAS_ARG | opt_table_local::FLOAT | opt_table_local::EXPERT, FFTOOL_VALUE(dts_delta_threshold), "timestamp jump treated as a discontinuity", "threshold"),
    opt_table_local::variable("dts_error_threshold", opt_table_local::HAS_ARG | opt_table_local::FLOAT | opt_table_local::EXPERT, FFTOOL_VALUE(dts_error_threshold), "timestamp jump treated as an error", "threshold"),
    opt_table_local::variable("xerror", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(xerror), "stop at the first error", "error"),
    opt_table_local::handler("abort_on", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_abort_on, "conditions that end the run", "flags"),
    opt_table_local::field("copyinkf", opt_table_local::BOOL | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(copyinkf), "copy the frames before the first key frame"),
    opt_table_local::field("copypriorss", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(copypriorss), "copy or leave out frames before the start time"),
    opt_table_local::field("frames", opt_table_local::HAS_ARG | opt_table_local::INT64 | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(frames), "how many frames to write", "number"),
    opt_table_local::field("tag", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(tag), "force a codec tag", "fourcc/tag"),
    opt_table_local::field("q", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::DOUBLE | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(q), "fixed quality (variable bit rate)", "q"),
    opt_table_local::handler("qscale", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_qscale, "fixed quality (variable bit rate)", "q"),
    opt_table_local::handler("profile", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_profile, "the encoder's profile", "profile"),
    opt_table_local::field("filter", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(filter), "a stream's filter graph", "filter_graph"),
    opt_table_local::field("filter_script", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(filter_script), "a stream's filter graph read from a file", "filename"),
    opt_table_local::field("reinit_filter", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::SPEC | opt_table_local::INPUT, FFTOOL_FIELD(reinit_filter), "rebuild the filters when the input changes", ""),
    opt_table_local::handler("filter_complex", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_filter_complex, "a filter graph with any inputs and outputs", "graph_description"),
    opt_table_local::handler("lavfi", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_lavfi, "a filter graph with any inputs and outputs", "graph_description"),
    opt_table_local::handler("filter_complex_script", opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_filter_complex_script, "a filter graph with any inputs and outputs, read from a file", "filename"),
    opt_table_local::variable("stats", opt_table_local::BOOL, FFTOOL_VALUE(stats), "report progress while encoding"),
    opt_table_local::handler("attach", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_attach, "attach a file to the output", "filename"),
    opt_table_local::field("dump_attachment", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::INPUT, FFTOOL_FIELD(dump_attachment), "write an attachment out to a file", "filename"),
    opt_table_local::field("stream_loop", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::INPUT, FFTOOL_FIELD(stream_loop), "how many times the input is read again", "loop count"),
    opt_table_local::variable("debug_ts", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(debug_ts), "log timestamps for debugging"),
    opt_table_local::variable("max_error_rate", opt_table_local::HAS_ARG | opt_table_local::FLOAT, FFTOOL_VALUE(max_error_rate), "maximum error rate", "ratio of errors (0.0: no errors, 1.0: 100% errors) above which ffmpeg returns an error instead of success."),
    opt_table_local::field("discard", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT, FFTOOL_FIELD(discard), "which packets the demuxer drops", ""),
    opt_table_local::field("disposition", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(disposition), "a stream's disposition flags", ""),
    opt_table_local::field("thread_queue_size", opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::INPUT, FFTOOL_FIELD(thread_queue_size), "packets queued from the demuxer at most"),

    // video
    opt_table_local::handler("vframes", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_vframes, "how many video frames to write", "number"),
    opt_table_local::field("r", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(r), "frame rate (Hz, fraction or abbreviation)", "rate"),
    opt_table_local::field("s", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::SUBTITLE | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(s), "frame size (WxH or abbreviation)", "size"),
    opt_table_local::field("aspect", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(aspect), "display aspect ratio (4:3, 16:9 or 1.3333, 1.7777)", "aspect"),
    opt_table_local::field("pix_fmt", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(pix_fmt), "pixel format", "format"),
    opt_table_local::variable("bits_per_raw_sample", opt_table_local::VIDEO | opt_table_local::INT | opt_table_local::HAS_ARG, FFTOOL_VALUE(bits_per_raw_sample), "bits per raw sample", "number"),
    opt_table_local::variable("intra", opt_table_local::VIDEO | opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(intra), "key frames only (use -g 1 instead)"),
    opt_table_local::field("vn", opt_table_local::VIDEO | opt_table_local::BOOL | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(vn), "no video"),
    opt_table_local::field("rc_override", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(rc_override), "rate control for given intervals", "override"),
    opt_table_local::handler("vcodec", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::INPUT | opt_table_local::OUTPUT, fftool_opt_vcodec, "force video codec ('copy' to copy stream)", "codec"),
    opt_table_local::handler("sameq", opt_table_local::VIDEO | opt_table_local::EXPERT, fftool_opt_sameq, "Removed"),
    opt_table_local::handler("same_quant", opt_table_local::VIDEO | opt_table_local::EXPERT, fftool_opt_same_quant, "Removed"),
    opt_table_local::handler("timecode", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_timecode, "the first time code", "hh:mm:ss[:;.]ff"),
    opt_table_local::field("pass", opt_table_local::VIDEO | opt_table_local::SPEC | opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::OUTPUT, FFTOOL_FIELD(pass), "which encoding pass (1 to 3)", "n"),
    opt_table_local::field("passlogfile", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(passlogfile), "prefix of the pass log files", "prefix"),
    opt_table_local::variable("deinterlace", opt_table_local::VIDEO | opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(deinterlace), "deinterlace (use the yadif filter instead)"),
    opt_table_local::variable("psnr", opt_table_local::VIDEO | opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(psnr), "compute the encoded frames' PSNR"),
    opt_table_local::handler("vstats", opt_table_local::VIDEO | opt_table_local::EXPERT, fftool_opt_vstats, "write video coding statistics to a file"),
    opt_table_local::handler("vstats_file", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_vstats_file, "write video coding statistics to the named file", "file"),
    opt_table_local::handler("vf", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_vf, "video filters", "filter_graph"),
    opt_table_local::field("intra_matrix", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(intra_matrix), "intra quantiser matrix", "matrix"),
    opt_table_local::field("inter_matrix", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(inter_matrix), "inter quantiser matrix", "matrix"),
    opt_table_local::field("chroma_intra_matrix", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(chroma_intra_matrix), "chroma intra quantiser matrix", "matrix"),
    opt_table_local::field("top", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::INT | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(top), "field order: 1 top first, 0 bottom first, -1 automatic", ""),
    opt_table_local::handler("vtag", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::INPUT | opt_table_local::OUTPUT, fftool_opt_vtag, "force a video codec tag", "fourcc/tag"),
    opt_table_local::variable("qphist", opt_table_local::VIDEO | opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(qphist), "log a histogram of the quantisers"),
    opt_table_local::field("force_fps", opt_table_local::VIDEO | opt_table_local::BOOL | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(force_fps), "keep the given frame rate even when the encoder prefers another"),
    opt_table_local::handler("streamid", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_streamid, "an output stream's identifier", "streamIndex:value"),
    opt_table_local::field("force_key_frames", opt_table_local::VIDEO | opt_table_local::STRING | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::OUTPUT, FFTOOL_FIELD(force_key_frames), "key frames at these times", "timestamps"),
    opt_table_local::handler("ab", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_ab, "audio bit rate (better -b:a)", "bitrate"),
    opt_table_local::handler("b", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_b, "video bit rate (better -b:v)", "bitrate"),
    opt_table_local::field("hwaccel", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT, FFTOOL_FIELD(hwaccel), "hardware decoding method", "hwaccel name"),
    opt_table_local::field("hwaccel_device", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT, FFTOOL_FIELD(hwaccel_device), "device for hardware decoding", "devicename"),
    opt_table_local::variable("videotoolbox_pixfmt", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::EXPERT, FFTOOL_VALUE(videotoolbox_pixfmt), ""),
    opt_table_local::handler("hwaccels", opt_table_local::EXIT, fftool_show_hwaccels, "list the hardware decoding methods"),
    opt_table_local::field("autorotate", opt_table_local::HAS_ARG | opt_table_local::BOOL | opt_table_local::SPEC | opt_table_local::EXPERT | opt_table_local::INPUT, FFTOOL_FIELD(autorotate), "turn the picture as the stream says"),

    // audio
    opt_table_local::handler("aframes", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_aframes, "how many audio frames to write", "number"),
    opt_table_local::handler("aq", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_aq, "audio quality (the codec's scale)", "quality"),
    opt_table_local::field("ar", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(ar), "sample rate in Hz", "rate"),
    opt_table_local::field("ac", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(ac), "channel count", "channels"),
    opt_table_local::field("an", opt_table_local::AUDIO | opt_table_local::BOOL | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(an), "no audio"),
    opt_table_local::handler("acodec", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::INPUT | opt_table_local::OUTPUT, fftool_opt_acodec, "force audio codec ('copy' to copy stream)", "codec"),
    opt_table_local::handler("atag", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_atag, "force an audio codec tag", "fourcc/tag"),
    opt_table_local::variable("vol", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::INT, FFTOOL_VALUE(vol), "volume (256 leaves it as it is)", "volume"),
    opt_table_local::field("sample_fmt", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::SPEC | opt_table_local::STRING | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(sample_fmt), "sample format", "format"),
    opt_table_local::handler("channel_layout", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::INPUT | opt_table_local::OUTPUT, fftool_opt_channel_layout, "channel layout", "layout"),
    opt_table_local::handler("af", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_af, "audio filters", "filter_graph"),
    opt_table_local::field("guess_layout_max", opt_table_local::AUDIO | opt_table_local::HAS_ARG | opt_table_local::INT | opt_table_local::SPEC | opt_table_local::EXPERT | opt_table_local::INPUT, FFTOOL_FIELD(guess_layout_max), "guess a channel layout for up to this many channels"),

    // subtitles
    opt_table_local::field("sn", opt_table_local::SUBTITLE | opt_table_local::BOOL | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(sn), "no subtitles"),
    opt_table_local::handler("scodec", opt_table_local::SUBTITLE | opt_table_local::HAS_ARG | opt_table_local::PERFILE | opt_table_local::INPUT | opt_table_local::OUTPUT, fftool_opt_scodec, "force subtitle codec ('copy' to copy stream)", "codec"),
    opt_table_local::handler("stag", opt_table_local::SUBTITLE | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_stag, "force a subtitle codec tag", "fourcc/tag"),
    opt_table_local::field("fix_sub_duration", opt_table_local::BOOL | opt_table_local::EXPERT | opt_table_local::SUBTITLE | opt_table_local::SPEC | opt_table_local::INPUT, FFTOOL_FIELD(fix_sub_duration), "end each subtitle where the next begins"),
    opt_table_local::field("canvas_size", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::INPUT | opt_table_local::SUBTITLE, FFTOOL_FIELD(canvas_size), "size of the subtitle canvas (WxH or abbreviation)", "size"),

    // grab and mux
    opt_table_local::handler("vc", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT, fftool_opt_vc, "old name of -channel", "channel"),
    opt_table_local::handler("tvstd", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::VIDEO, fftool_opt_tvstd, "old name of -standard", "standard"),
    opt_table_local::variable("isync", opt_table_local::BOOL | opt_table_local::EXPERT, FFTOOL_VALUE(isync), "this option is deprecated and does nothing", ""),
    opt_table_local::field("muxdelay", opt_table_local::FLOAT | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::OUTPUT, FFTOOL_FIELD(muxdelay), "largest demux-decode delay", "seconds"),
    opt_table_local::field("muxpreload", opt_table_local::FLOAT | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::OFFSET | opt_table_local::OUTPUT, FFTOOL_FIELD(muxpreload), "first demux-decode delay", "seconds"),
    opt_table_local::variable("override_ffserver", opt_table_local::BOOL | opt_table_local::EXPERT | opt_table_local::OUTPUT, FFTOOL_VALUE(override_ffserver), "accepted for old command lines; does nothing", ""),
    opt_table_local::handler("sdp_file", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::OUTPUT, fftool_opt_sdp_file, "write the session description to a file", "file"),
    opt_table_local::field("bsf", opt_table_local::HAS_ARG | opt_table_local::STRING | opt_table_local::SPEC | opt_table_local::EXPERT | opt_table_local::OUTPUT, FFTOOL_FIELD(bsf), "bitstream filters, separated by commas", "bitstream_filters"),
    opt_table_local::handler("absf", opt_table_local::HAS_ARG | opt_table_local::AUDIO | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_absf, "old form of -bsf:a", "audio bitstream_filters"),
    opt_table_local::handler("vbsf", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_vbsf, "old form of -bsf:v", "video bitstream_filters"),
    opt_table_local::handler("apre", opt_table_local::HAS_ARG | opt_table_local::AUDIO | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_apre, "audio options from a preset", "preset"),
    opt_table_local::handler("vpre", opt_table_local::VIDEO | opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_vpre, "video options from a preset", "preset"),
    opt_table_local::handler("spre", opt_table_local::HAS_ARG | opt_table_local::SUBTITLE | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_spre, "subtitle options from a preset", "preset"),
    opt_table_local::handler("fpre", opt_table_local::HAS_ARG | opt_table_local::EXPERT | opt_table_local::PERFILE | opt_table_local::OUTPUT, fftool_opt_fpre, "options from a preset file", "filename"),

    // data
    opt_table_local::handler("dcodec", opt_table_local::HAS_ARG | opt_table_local::DATA | opt_table_local::PERFILE | opt_table_local::EXPERT | opt_table_local::INPUT | opt_table_local::OUTPUT, fftool_opt_dcodec, "force data codec ('copy' to copy stream)", "codec"),
    opt_table_local::field("dn", opt_table_local::BOOL | opt_table_local::VIDEO | opt_table_local::OFFSET | opt_table_local::INPUT | opt_table_local::OUTPUT, FFTOOL_FIELD(dn), "no data streams"),

    FftoolOptionDef{},
};
// clang-format on

#undef FFTOOL_FIELD
#undef FFTOOL_VALUE
