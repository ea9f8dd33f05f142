#include "engine/export/FFmpegCodec/Command/ffmpeg.h"

// Linux has no VideoToolbox: the acceleration table is empty, so "auto"
// decodes in software and a stream that asks for it by name cannot start.
const FftoolHWAccel fftool_hwaccels[] = {
    {nullptr, nullptr, FFTOOL_HWACCEL_NONE, AV_PIX_FMT_NONE},
};

const char* const fftool_hwaccel_names[] = {"videotoolbox", nullptr};

AVPixelFormat fftool_choose_format(AVCodecContext* decoder, const AVPixelFormat* formats)
{
    (void)decoder;
    return formats ? formats[0] : AV_PIX_FMT_NONE;
}

int fftool_get_buffer(AVCodecContext* decoder, AVFrame* frame, int flags)
{
    return avcodec_default_get_buffer2(decoder, frame, flags);
}

int fftool_videotoolbox_init(AVCodecContext*)
{
    return AVERROR(ENOSYS);
}

void fftool_videotoolbox_uninit(AVCodecContext*) {}

int fftool_videotoolbox_retrieve(AVCodecContext*, AVFrame*)
{
    return AVERROR(ENOSYS);
}
