#include "ffmpeg_filter.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

int fftool_init_complex_filter_graph(FftoolFilterGraph*)
{
    av_log(nullptr, AV_LOG_ERROR, "Complex filter graphs are not available yet.\n");
    return AVERROR(ENOSYS);
}

FftoolFilterGraph* fftool_init_simple_filter_graph(FftoolInputStream*, FftoolOutputStream*)
{
    av_log(nullptr, AV_LOG_ERROR, "Simple filter graphs are not available yet.\n");
    return nullptr;
}

int fftool_configure_filter_graph(FftoolFilterGraph*)
{
    return AVERROR(ENOSYS);
}

int fftool_stream_feeds_filter_graph(const FftoolFilterGraph*, const FftoolInputStream*)
{
    return 0;
}

void fftool_bind_filter_output(FftoolOutputFilter*, FftoolOutputStream*) {}

AVPixelFormat fftool_choose_pixel_format(AVCodecContext*, const AVCodec*, AVPixelFormat target)
{
    return target;
}

int fftool_insert_trim(int64_t, int64_t, AVFilterContext**, int*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_insert_filter(AVFilterContext**, int*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}
