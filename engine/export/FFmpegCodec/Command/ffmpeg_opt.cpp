#include "ffmpeg_opt.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

void FftoolAvioCloser::operator()(AVIOContext* context) const
{
    avio_closep(&context);
}

FftoolOptionValues& fftool_options()
{
    static FftoolOptionValues values;
    return values;
}

void fftool_reset_option_values()
{
    fftool_options() = FftoolOptionValues{};
    fftool_close_report();
}

const FftoolOptionDef fftool_option_table[fftool_option_count + 1] = {};

const FftoolOptionGroupDef fftool_option_groups[2] = {
    {"output file", nullptr, FFTOOL_OPT_OUTPUT},
    {"input file", "i", FFTOOL_OPT_INPUT},
};

const std::string& fftool_current_job_tag()
{
    static const std::string none;
    return none;
}

int fftool_parse_options(int, char**, const char*) { return AVERROR(ENOSYS); }

int fftool_opt_max_alloc(void*, const char*, const char*) { return AVERROR(ENOSYS); }
int fftool_opt_cpuflags(void*, const char*, const char*) { return AVERROR(ENOSYS); }
int fftool_opt_timelimit(void*, const char*, const char*) { return AVERROR(ENOSYS); }
int fftool_opt_report(void*, const char*, const char*) { return AVERROR(ENOSYS); }
