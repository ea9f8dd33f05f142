#include "engine/export/VideoEncode.h"
#include "engine/export/VideoEncodeState.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace engine {

void VideoEncode::addVideoFrame(AVFrameData record)
{
    State& state = *m_state;
    if (!state.videoCodec || !state.headerWritten || record.width <= 0 || record.height <= 0)
        return;

    // The pushed picture as a frame on the caller's memory; the encoder or
    // the scaler copies it before this returns.
    platform::media::FramePtr frame;
    const int width = record.width;
    const int chromaWidth = (width + 1) / 2;
    switch (record.kind) {
    case AVFrameData::PlanarYUV420:
    case AVFrameData::BiPlanarYUV420: {
        if (!record.plane0 || !record.plane1 || (record.kind == AVFrameData::PlanarYUV420 && !record.plane2))
            return;
        frame.reset(av_frame_alloc());
        if (!frame)
            return;
        const bool planar = record.kind == AVFrameData::PlanarYUV420;
        frame->format = planar ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_NV12;
        frame->data[0] = record.plane0;
        frame->data[1] = record.plane1;
        frame->linesize[0] = record.stride0 > 0 ? record.stride0 : width;
        frame->linesize[1] = record.stride1 > 0 ? record.stride1 : (planar ? chromaWidth : 2 * chromaWidth);
        if (planar) {
            frame->data[2] = record.plane2;
            frame->linesize[2] = record.stride2 > 0 ? record.stride2 : chromaWidth;
        }
        break;
    }
    case AVFrameData::PackedRGB: {
        if (!record.data)
            return;
        frame.reset(av_frame_alloc());
        if (!frame)
            return;
        // The decoder's records hold 3 bytes a pixel, the compositor's 4;
        // the byte count tells them apart.
        const bool rgb24 = int64_t(record.size) == int64_t(width) * record.height * 3;
        frame->format = rgb24 ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGBA;
        frame->data[0] = static_cast<uint8_t*>(record.data);
        frame->linesize[0] = width * (rgb24 ? 3 : 4);
        break;
    }
    case AVFrameData::PixelBufferPicture:
        if (!record.pixelBuffer)
            return;
        frame = record.pixelBuffer->toAVFrame();
        if (!frame)
            return;
        break;
    default:
        return;
    }
    frame->width = width;
    frame->height = record.height;

    const AVCodecContext* codec = state.videoCodec.get();
    const double slot = double(record.time) / av_q2d(state.videoCodecTimeBase);
    int64_t pts = std::isfinite(slot) && std::abs(slot) < 1e15 ? std::llround(slot) : 0;
    // Two pictures in one frame slot would stop the encoder: the later one
    // takes the next slot.
    if (state.lastVideoPts != AV_NOPTS_VALUE && pts <= state.lastVideoPts)
        pts = state.lastVideoPts + 1;
    state.lastVideoPts = pts;
    frame->pts = pts;

    if (frame->format == codec->pix_fmt && frame->width == codec->width && frame->height == codec->height)
        encodeVideoFrame(frame.get());
    else
        scaleAndEncodeVideoFrame(frame.get());
}

void VideoEncode::scaleAndEncodeVideoFrame(AVFrame* frame)
{
    State& state = *m_state;
    const AVCodecContext* codec = state.videoCodec.get();
    // Full-range 4:2:0 has the plain layout; only its label differs.
    const AVPixelFormat target = codec->pix_fmt == AV_PIX_FMT_YUVJ420P ? AV_PIX_FMT_YUV420P : codec->pix_fmt;
    // One scaler for the whole output, remade only when the pushed pictures
    // change; it works in slices on every core, as FFmpeg's own scale filter
    // does.
    if (!state.scaler || state.scalerSourceWidth != frame->width || state.scalerSourceHeight != frame->height
        || state.scalerSourceFormat != frame->format) {
        state.scaler.reset(sws_alloc_context());
        SwsContext* made = state.scaler.get();
        if (!made)
            return;
        av_opt_set_int(made, "srcw", frame->width, 0);
        av_opt_set_int(made, "srch", frame->height, 0);
        av_opt_set_int(made, "src_format", frame->format, 0);
        av_opt_set_int(made, "dstw", codec->width, 0);
        av_opt_set_int(made, "dsth", codec->height, 0);
        av_opt_set_int(made, "dst_format", target, 0);
        av_opt_set_int(made, "sws_flags", SWS_FAST_BILINEAR, 0);
        av_opt_set_int(made, "threads", 0, 0);
        if (sws_init_context(made, nullptr, nullptr) < 0) {
            state.scaler.reset();
            return;
        }
        state.scalerSourceWidth = frame->width;
        state.scalerSourceHeight = frame->height;
        state.scalerSourceFormat = frame->format;
    }
    SwsContext* scaler = state.scaler.get();
    if (!state.scaledFrame) {
        state.scaledFrame.reset(av_frame_alloc());
        if (!state.scaledFrame)
            return;
        state.scaledFrame->format = codec->pix_fmt;
        state.scaledFrame->width = codec->width;
        state.scaledFrame->height = codec->height;
        if (av_frame_get_buffer(state.scaledFrame.get(), 0) < 0) {
            state.scaledFrame.reset();
            return;
        }
    }
    AVFrame* scaled = state.scaledFrame.get();
    // The encoder may still hold the previous picture.
    if (av_frame_make_writable(scaled) < 0)
        return;
    // The scaler takes a reference on its source, which would copy a
    // picture on the caller's memory; a borrowed reference that frees
    // nothing avoids that, and the scaler lets go before this returns.
    AVBufferRef* borrowed = nullptr;
    if (!frame->buf[0]) {
        borrowed = av_buffer_create(frame->data[0], 1, [](void*, uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
        if (!borrowed)
            return;
        frame->buf[0] = borrowed;
    }
    // The scaler reads the label: full-range 4:2:0 is scaled as plain 4:2:0.
    const int encoderFormat = scaled->format;
    scaled->format = target;
    const int result = sws_scale_frame(scaler, scaled, frame);
    scaled->format = encoderFormat;
    if (borrowed) {
        frame->buf[0] = nullptr;
        av_buffer_unref(&borrowed);
    }
    if (result < 0)
        return;
    scaled->pts = frame->pts;
    encodeVideoFrame(scaled);
}

void VideoEncode::encodeVideoFrame(AVFrame* frame)
{
    State& state = *m_state;
    if (avcodec_send_frame(state.videoCodec.get(), frame) < 0)
        return;
    AVPacket* packet = state.videoPacket.get();
    while (avcodec_receive_packet(state.videoCodec.get(), packet) >= 0) {
        // Each picture lasts one frame, so the file's length counts the last.
        if (packet->duration <= 0)
            packet->duration = 1;
        packet->stream_index = state.videoStream->index;
        av_packet_rescale_ts(packet, state.videoCodec->time_base, state.videoStream->time_base);
        writePacket(packet);
    }
}

void VideoEncode::drainEncoder(AVCodecContext* codec, int streamIndex)
{
    State& state = *m_state;
    if (avcodec_send_frame(codec, nullptr) < 0)
        return;
    AVStream* stream = state.output->streams[streamIndex];
    AVPacket* packet = codec == state.videoCodec.get() ? state.videoPacket.get() : state.audioPacket.get();
    while (avcodec_receive_packet(codec, packet) >= 0) {
        if (codec == state.videoCodec.get() && packet->duration <= 0)
            packet->duration = 1;
        packet->stream_index = streamIndex;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        writePacket(packet);
    }
}

void VideoEncode::writePacket(AVPacket* packet)
{
    State& state = *m_state;
    packet->pos = -1;
    std::lock_guard guard(m_writeLock);
    // A refused packet is dropped; the rest of the file still plays.
    av_interleaved_write_frame(state.output.get(), packet);
    av_packet_unref(packet);
}

} // namespace engine
