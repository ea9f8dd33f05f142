// Opening inputs and outputs. Placeholders while the file layer is being
// written: every opener fails so that a run ends cleanly.

#include "ffmpeg_opt_files.h"

extern "C" {
#include <libavutil/error.h>
}

int fftool_open_files(FftoolOptionGroupList*, const char*, const char*, FftoolFileOpener)
{
    return AVERROR(ENOSYS);
}

int fftool_open_input_file(FftoolFileOptions*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_open_output_file(FftoolFileOptions*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

FftoolOutputStream* fftool_new_output_stream(FftoolFileOptions*, AVFormatContext*, AVMediaType, int)
{
    return nullptr;
}

const AVCodec* fftool_find_codec_or_fail(const char*, AVMediaType, int)
{
    return nullptr;
}

void fftool_check_output_overwrite(const char*) {}
