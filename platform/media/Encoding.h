#pragma once

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace platform::media {

// How an encoding step ended: where it failed, with FFmpeg's error code.
struct EncodeResult
{
    enum class Failure { None, Encoder, File };
    Failure failure = Failure::None;
    int code = 0;

    explicit operator bool() const { return failure == Failure::None; }
};

// Writes one encoded packet into `stream` of `file`, its times moved from
// `timeBase` to the stream's. Answers FFmpeg's status (negative on failure);
// the packet is empty afterwards either way.
int writePacket(AVFormatContext* file, AVStream* stream, AVPacket* packet, AVRational timeBase);

// Sends `frame` to `encoder` (nullptr: the input has ended, drain it) and
// writes every packet the encoder gives back into `stream`, until it asks for
// more input or has given its last. `packet` is working space. The writers
// of movies, sound files and GIFs all encode through here.
EncodeResult encodeFrame(AVCodecContext* encoder, const AVFrame* frame, AVFormatContext* file,
                         AVStream* stream, AVPacket* packet);

} // namespace platform::media
