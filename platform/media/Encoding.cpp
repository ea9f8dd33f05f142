#include "platform/media/Encoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::media {

int writePacket(AVFormatContext* file, AVStream* stream, AVPacket* packet, AVRational timeBase)
{
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    packet->stream_index = stream->index;
    return av_interleaved_write_frame(file, packet);
}

EncodeResult encodeFrame(AVCodecContext* encoder, const AVFrame* frame, AVFormatContext* file,
                         AVStream* stream, AVPacket* packet)
{
    int status = avcodec_send_frame(encoder, frame);
    // An encoder drained before answers EOF; what it held has been written.
    if (status < 0 && status != AVERROR_EOF)
        return {EncodeResult::Failure::Encoder, status};
    while (true) {
        status = avcodec_receive_packet(encoder, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return {};
        if (status < 0)
            return {EncodeResult::Failure::Encoder, status};
        status = writePacket(file, stream, packet, encoder->time_base);
        if (status < 0)
            return {EncodeResult::Failure::File, status};
    }
}

} // namespace platform::media
