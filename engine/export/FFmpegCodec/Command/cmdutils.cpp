#include "cmdutils.h"

extern "C" {
#include <libavutil/error.h>
}

// First cut: every entry point exists so that the other layers link; the
// bodies follow.

FftoolLibraryDicts& fftool_library_dicts()
{
    static FftoolLibraryDicts dicts;
    return dicts;
}

void fftool_free_option_dicts()
{
    FftoolLibraryDicts& dicts = fftool_library_dicts();
    dicts.codec_opts.reset();
    dicts.format_opts.reset();
    dicts.resample_opts.reset();
    dicts.sws_dict.reset();
    dicts.swr_opts.reset();
}

int fftool_split_command_line(FftoolOptionParseContext*, int, char**, const FftoolOptionDef*,
                              const FftoolOptionGroupDef*, int)
{
    return AVERROR(ENOSYS);
}
int fftool_apply_option_group(void*, const FftoolOptionGroup*) { return AVERROR(ENOSYS); }
int fftool_apply_option(void*, const char*, const char*, const FftoolOptionDef*) { return AVERROR(ENOSYS); }
int fftool_write_option(void*, const FftoolOptionDef*, const char*, const char*) { return AVERROR(ENOSYS); }
const FftoolOptionDef* fftool_find_option(const FftoolOptionDef*, const char*) { return nullptr; }
int fftool_locate_option(int, char**, const FftoolOptionDef*, const char*) { return 0; }
int fftool_route_library_option(void*, const char*, const char*) { return AVERROR_OPTION_NOT_FOUND; }
void fftool_prescan_options(int, char**, const FftoolOptionDef*) {}
int fftool_set_log_level(void*, const char*, const char*) { return AVERROR(ENOSYS); }
int fftool_open_report(const char*) { return AVERROR(ENOSYS); }
void fftool_close_report() {}
std::string fftool_report_folder() { return {}; }
void fftool_report_log_tee(void* ptr, int level, const char* fmt, va_list vl) { av_log_default_callback(ptr, level, fmt, vl); }
double fftool_parse_number_or_fail(const char*, const char*, int, double, double) { fftool_exit(1); }
int64_t fftool_parse_time_or_fail(const char*, const char*, bool) { fftool_exit(1); }
void fftool_log_error(const char*, int) {}
void fftool_check_array_size(std::size_t, std::size_t) {}
int fftool_check_stream_specifier(AVFormatContext*, AVStream*, const char*) { return AVERROR(ENOSYS); }
const FftoolSpecifierOpt* fftool_match_per_stream(const std::vector<FftoolSpecifierOpt>&, AVFormatContext*, AVStream*)
{
    return nullptr;
}
FftoolDict fftool_filter_codec_options(AVDictionary*, AVCodecID, AVFormatContext*, AVStream*, const AVCodec*) { return {}; }
FftoolDictArray fftool_find_stream_info_options(AVFormatContext*, AVDictionary*) { return {}; }
double fftool_get_rotation(AVStream*) { return 0.0; }
int fftool_read_yes_no() { return 0; }
FftoolFilePtr fftool_find_preset_file(std::string&, const char*, bool, const char*) { return {}; }
const char* fftool_data_folder() { return "/usr/share/ffmpeg"; }
