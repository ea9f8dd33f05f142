#pragma once

// The command tool's generic option layer: option definitions and groups,
// splitting a command line into groups, applying and storing option values,
// handing unknown names to the FFmpeg libraries' own options, the options read
// before parsing (log level, report, banner), numbers and times, stream
// specifiers and the per-stream codec options.
//
// Everything here is process-wide and unlocked: the tool's entry serialises
// runs, and a run executes on its caller's thread. Fatal conditions log and
// end the run through fftool_exit, which unwinds back to the entry; nothing
// here ever ends the process.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <cstdarg>

struct AVCodec;
struct AVFormatContext;
struct AVStream;

// Ends the current run with `status` (defined by the tool's entry): runs the
// stored cleanup once and unwinds to fftool_main. Never returns.
[[noreturn]] void fftool_exit(int status);

// Option flags: the bit values are part of the table's contract.
inline constexpr int FFTOOL_OPT_HAS_ARG = 0x1;
inline constexpr int FFTOOL_OPT_BOOL = 0x2;
inline constexpr int FFTOOL_OPT_EXPERT = 0x4;
inline constexpr int FFTOOL_OPT_STRING = 0x8;
inline constexpr int FFTOOL_OPT_VIDEO = 0x10;
inline constexpr int FFTOOL_OPT_AUDIO = 0x20;
inline constexpr int FFTOOL_OPT_INT = 0x80;
inline constexpr int FFTOOL_OPT_FLOAT = 0x100;
inline constexpr int FFTOOL_OPT_SUBTITLE = 0x200;
inline constexpr int FFTOOL_OPT_INT64 = 0x400;
inline constexpr int FFTOOL_OPT_EXIT = 0x800;
inline constexpr int FFTOOL_OPT_DATA = 0x1000;
inline constexpr int FFTOOL_OPT_PERFILE = 0x2000;
inline constexpr int FFTOOL_OPT_OFFSET = 0x4000;
inline constexpr int FFTOOL_OPT_SPEC = 0x8000;
inline constexpr int FFTOOL_OPT_TIME = 0x10000;
inline constexpr int FFTOOL_OPT_DOUBLE = 0x20000;
inline constexpr int FFTOOL_OPT_INPUT = 0x40000;
inline constexpr int FFTOOL_OPT_OUTPUT = 0x80000;

// Number kinds for fftool_parse_number_or_fail.
inline constexpr int FFTOOL_NUMBER_INT = FFTOOL_OPT_INT;
inline constexpr int FFTOOL_NUMBER_INT64 = FFTOOL_OPT_INT64;
inline constexpr int FFTOOL_NUMBER_FLOAT = FFTOOL_OPT_FLOAT;
inline constexpr int FFTOOL_NUMBER_DOUBLE = FFTOOL_OPT_DOUBLE;

struct FftoolFileOptions;

// An owned AVDictionary: every dictionary the option layer hands out is freed
// by its holder, so a run that unwinds from a fatal point leaks none.
class FftoolDict
{
public:
    FftoolDict() = default;
    explicit FftoolDict(AVDictionary* adopted) : dict_(adopted) {}
    ~FftoolDict() { av_dict_free(&dict_); }
    FftoolDict(const FftoolDict&) = delete;
    FftoolDict& operator=(const FftoolDict&) = delete;
    FftoolDict(FftoolDict&& other) noexcept : dict_(other.release()) {}
    FftoolDict& operator=(FftoolDict&& other) noexcept
    {
        if (this != &other) {
            av_dict_free(&dict_);
            dict_ = other.release();
        }
        return *this;
    }

    AVDictionary* get() const { return dict_; }
    // For the library calls that fill or consume a dictionary in place.
    AVDictionary** address() { return &dict_; }
    AVDictionary* release()
    {
        AVDictionary* taken = dict_;
        dict_ = nullptr;
        return taken;
    }
    void reset() { av_dict_free(&dict_); }
    int count() const { return av_dict_count(dict_); }

private:
    AVDictionary* dict_ = nullptr;
};

// One owned dictionary per stream, laid out as the array that
// avformat_find_stream_info takes.
class FftoolDictArray
{
public:
    FftoolDictArray() = default;
    explicit FftoolDictArray(std::size_t count) : dicts_(count, nullptr) {}
    ~FftoolDictArray() { clear(); }
    FftoolDictArray(const FftoolDictArray&) = delete;
    FftoolDictArray& operator=(const FftoolDictArray&) = delete;
    FftoolDictArray(FftoolDictArray&& other) noexcept : dicts_(std::move(other.dicts_)) { other.dicts_.clear(); }
    FftoolDictArray& operator=(FftoolDictArray&& other) noexcept
    {
        if (this != &other) {
            clear();
            dicts_ = std::move(other.dicts_);
            other.dicts_.clear();
        }
        return *this;
    }

    bool empty() const { return dicts_.empty(); }
    std::size_t size() const { return dicts_.size(); }
    // Null when empty, which avformat_find_stream_info reads as "no options".
    AVDictionary** data() { return dicts_.empty() ? nullptr : dicts_.data(); }
    AVDictionary*& operator[](std::size_t index) { return dicts_[index]; }
    void clear()
    {
        for (AVDictionary*& dict : dicts_)
            av_dict_free(&dict);
        dicts_.clear();
    }

private:
    std::vector<AVDictionary*> dicts_;
};

struct FftoolFileCloser
{
    void operator()(std::FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using FftoolFilePtr = std::unique_ptr<std::FILE, FftoolFileCloser>;

// An option handler: per-file context or null, the key as typed (with any
// ":specifier"), the argument text. Negative status on failure.
using FftoolOptionHandler = int (*)(void* optctx, const char* opt, const char* arg);
// The field of a per-file context an entry stores into.
using FftoolFieldAccessor = void* (*)(FftoolFileOptions& options);

// One entry of an option table. The flags say which target is used: a field of
// the per-file context (0x4000, 0x8000), else a process-wide variable when a
// value-kind flag is set, else the handler.
struct FftoolOptionDef
{
    const char* name = nullptr;
    int flags = 0;
    void* variable = nullptr;
    FftoolOptionHandler handler = nullptr;
    FftoolFieldAccessor field = nullptr;
    const char* help = nullptr;
    const char* argname = nullptr;
};

// A stream-specific value: the specifier after the key's first colon (empty
// when none) and the value, in the member that the entry's kind names.
struct FftoolSpecifierOpt
{
    std::string specifier;
    std::string str;
    int i = 0;
    int64_t i64 = 0;
    float f = 0.0f;
    double dbl = 0.0;
};

struct FftoolOptionGroupDef
{
    const char* name = nullptr;
    // The option that names the file ("i" for inputs), null when every
    // non-option argument names one.
    const char* sep = nullptr;
    int flags = 0; // FFTOOL_OPT_INPUT or FFTOOL_OPT_OUTPUT, 0 for the global group
};

struct FftoolOption
{
    const FftoolOptionDef* def = nullptr;
    std::string key; // as typed, with any ":specifier"
    std::string val;
    // An information option given last has no argument at all, which its
    // handler tells apart from an empty one.
    bool has_val = true;

    const char* value() const { return has_val ? val.c_str() : nullptr; }
};

// The five library-option dictionaries: what options no table entry names
// collected while a group was read.
struct FftoolLibraryDicts
{
    FftoolDict codec_opts;
    FftoolDict format_opts;
    FftoolDict resample_opts;
    FftoolDict sws_dict;
    FftoolDict swr_opts;
};

struct FftoolOptionGroup
{
    const FftoolOptionGroupDef* def = nullptr;
    std::string arg; // the file name; empty for the global group
    std::vector<FftoolOption> opts;
    FftoolDict codec_opts;
    FftoolDict format_opts;
    FftoolDict resample_opts;
    FftoolDict sws_dict;
    FftoolDict swr_opts;
};

struct FftoolOptionGroupList
{
    const FftoolOptionGroupDef* def = nullptr;
    std::vector<FftoolOptionGroup> groups;
};

// A split command line: the global group and one list of groups per file kind.
struct FftoolOptionParseContext
{
    FftoolOptionGroup global_opts;
    std::vector<FftoolOptionGroupList> groups;
    FftoolOptionGroup cur_group;
};

// --- the process-wide library dictionaries -------------------------------

FftoolLibraryDicts& fftool_library_dicts();
// Frees the five dictionaries (the scaler's "flags" is set again by the next
// split).
void fftool_free_option_dicts();

// --- splitting and applying ----------------------------------------------

// Splits argv (argv[0] is the program name) into the global group and groups
// of the given kinds. 0 or a negative status; logs its failures.
int fftool_split_command_line(FftoolOptionParseContext* octx, int argc, char** argv,
                              const FftoolOptionDef* options, const FftoolOptionGroupDef* groups,
                              int nb_groups);
int fftool_apply_option_group(void* optctx, const FftoolOptionGroup* group);
// 1 when the option took its argument, 0 when not, negative on failure.
int fftool_apply_option(void* optctx, const char* opt, const char* arg, const FftoolOptionDef* options);
int fftool_write_option(void* optctx, const FftoolOptionDef* po, const char* opt, const char* arg);
const FftoolOptionDef* fftool_find_option(const FftoolOptionDef* options, const char* name);
// Index of the option in argv, 0 when absent.
int fftool_locate_option(int argc, char** argv, const FftoolOptionDef* options, const char* name);
// Stores a name no entry knows into the library dictionaries; 0, or
// AVERROR_OPTION_NOT_FOUND, or another negative status.
int fftool_route_library_option(void* optctx, const char* opt, const char* arg);

// --- options read before parsing ------------------------------------------

void fftool_prescan_options(int argc, char** argv, const FftoolOptionDef* options);
// The -loglevel/-v handler: sets the run's level and the folding of its
// repeated lines (ffmpeg_log.h), never the process's.
int fftool_set_log_level(void* optctx, const char* opt, const char* arg);
// Decides the run's report as -report and FFREPORT ask (env is FFREPORT's
// text or null): its name in the report folder and its level. From then on
// the run's log lines are held for it; the file itself opens with
// fftool_open_planned_report, once every input is open, so that no report
// can write over a file the run reads. A second plan while one stands
// changes nothing. 0, or a negative status when no report can be named
// (logged). fftool_close_report (ffmpeg_log.h) drops it.
int fftool_plan_report(const char* env);
// Opens the planned report, when there is one that is not open yet, after
// the checks every file a run writes passes, and writes the held lines into
// it. 0, or a negative status when it was refused or could not be opened
// (logged), and the report is dropped.
int fftool_open_planned_report();
// The folder report files go into.
std::string fftool_report_folder();

// --- numbers, times, errors -----------------------------------------------

double fftool_parse_number_or_fail(const char* context, const char* numstr, int type, double min,
                                   double max);
int64_t fftool_parse_time_or_fail(const char* context, const char* timestr, bool is_duration);
void fftool_log_error(const char* filename, int err);

// "Array too big." and the end of the run when a list of new_count elements
// of that size would pass the tool's limit (an int's worth of bytes).
void fftool_check_array_size(std::size_t new_count, std::size_t element_size);
// Adds default elements so that the list holds new_count of them.
template <typename T>
void fftool_grow_array(std::vector<T>& array, std::size_t new_count)
{
    fftool_check_array_size(new_count, sizeof(T));
    if (new_count > array.size())
        array.resize(new_count);
}

// --- streams ---------------------------------------------------------------

// 1 match, 0 no match, negative when the specifier is invalid (logged).
int fftool_check_stream_specifier(AVFormatContext* s, AVStream* st, const char* spec);
// The last entry of a stream-specific list whose specifier matches the stream;
// null when none does. An invalid specifier is fatal.
const FftoolSpecifierOpt* fftool_match_per_stream(const std::vector<FftoolSpecifierOpt>& list,
                                                  AVFormatContext* s, AVStream* st);
FftoolDict fftool_filter_codec_options(AVDictionary* opts, AVCodecID codec_id, AVFormatContext* s,
                                       AVStream* st, const AVCodec* codec);
// One dictionary per stream of s; empty when s has no streams.
FftoolDictArray fftool_find_stream_info_options(AVFormatContext* s, AVDictionary* codec_opts);
double fftool_get_rotation(AVStream* st);

// --- files -------------------------------------------------------------------

// Standard input is never read in process: always "no".
int fftool_read_yes_no();
// The first preset file that opens; `filename` receives its path.
FftoolFilePtr fftool_find_preset_file(std::string& filename, const char* preset_name, bool is_path,
                                      const char* codec_name);
// The build-time data folder for presets.
const char* fftool_data_folder();
