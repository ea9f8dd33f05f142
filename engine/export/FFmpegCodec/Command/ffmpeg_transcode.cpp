#include "engine/export/FFmpegCodec/Command/ffmpeg_transcode.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

int fftool_transcode(const char* tag)
{
    (void)tag;
    av_log(nullptr, AV_LOG_ERROR, "Transcoding is not available yet.\n");
    return AVERROR(ENOSYS);
}

void fftool_stop_input_threads()
{
}
