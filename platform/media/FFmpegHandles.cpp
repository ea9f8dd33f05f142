#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

void InputFormatDeleter::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

void OutputFormatDeleter::operator()(AVFormatContext* context) const
{
    if (context && context->pb && !(context->flags & AVFMT_FLAG_CUSTOM_IO))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

void CodecContextDeleter::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}

void FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void PacketDeleter::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void SwsContextDeleter::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

void SwrContextDeleter::operator()(SwrContext* context) const
{
    swr_free(&context);
}

void AudioFifoDeleter::operator()(AVAudioFifo* fifo) const
{
    av_audio_fifo_free(fifo);
}

void IOContextDeleter::operator()(AVIOContext* context) const
{
    if (context)
        av_freep(&context->buffer);
    avio_context_free(&context);
}

} // namespace platform::media
