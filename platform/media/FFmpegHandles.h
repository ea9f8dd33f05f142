#pragma once

#include <memory>

// FFmpeg's objects, declared without its headers so that any header may name
// them; the code that uses their fields includes FFmpeg itself.
struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace platform::media {

// The one set of owners for FFmpeg's objects in the media and sound layers:
// each deleter calls FFmpeg's own free function and accepts null.

// A demuxer's context from avformat_open_input: closed with its input.
struct InputFormatDeleter
{
    void operator()(AVFormatContext* context) const;
};
// A muxer's context: closes the file it opened (avio_open), never an output
// the caller made itself (AVFMT_FLAG_CUSTOM_IO), then frees the context.
struct OutputFormatDeleter
{
    void operator()(AVFormatContext* context) const;
};
struct CodecContextDeleter
{
    void operator()(AVCodecContext* context) const;
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const;
};
struct PacketDeleter
{
    void operator()(AVPacket* packet) const;
};
struct SwsContextDeleter
{
    void operator()(SwsContext* context) const;
};
struct SwrContextDeleter
{
    void operator()(SwrContext* context) const;
};
struct AudioFifoDeleter
{
    void operator()(AVAudioFifo* fifo) const;
};
// A caller-made output (avio_alloc_context) and the buffer it works in.
struct IOContextDeleter
{
    void operator()(AVIOContext* context) const;
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;
using IOContextPtr = std::unique_ptr<AVIOContext, IOContextDeleter>;

} // namespace platform::media
