#include "engine/export/VideoEncode.h"
#include "engine/export/VideoEncodeState.h"
#include "platform/media/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace engine {

namespace videoencode_audio {

// Room for `samples` samples per channel in the FIFO's layout, freed with
// the object.
struct SampleBuffer
{
    uint8_t** data = nullptr;

    SampleBuffer(int channels, int samples, AVSampleFormat format)
    {
        if (av_samples_alloc_array_and_samples(&data, nullptr, channels, samples, format, 0) < 0)
            data = nullptr;
    }
    ~SampleBuffer()
    {
        if (data)
            av_freep(&data[0]);
        av_freep(&data);
    }
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;
};

} // namespace videoencode_audio

void VideoEncode::addAudioSamples(const std::int16_t* samples, int samplesPerChannel, int sampleRate, int channels,
                                  float time)
{
    State& state = *m_state;
    if (!state.headerWritten || !state.fifo || !samples || samplesPerChannel <= 0 || sampleRate <= 0
        || channels <= 0)
        return;

    // Blocks are numbered by the time they stand for; a block later than
    // the count leaves a gap, an earlier one just follows the last.
    // A time that is no number, or too far to count, jumps nowhere.
    const double position = double(time) / (double(samplesPerChannel) / sampleRate);
    const bool jumped = std::isfinite(position) && position < 1e15 && position >= double(m_audioBlockIndex + 1);
    if (jumped)
        m_audioBlockIndex = int64_t(std::floor(position));

    if (!state.resampler || state.resamplerInRate != sampleRate || state.resamplerInChannels != channels) {
        // What the resampler still holds belongs to the earlier format.
        if (state.resampler)
            encodeFifoFrames(true);
        // One channel of mixed sound goes into every channel of the file at
        // its own level, as the preview plays it.
        const int outChannels =
            state.audioCodec ? state.audioCodec->ch_layout.nb_channels : state.fifoChannels;
        state.resampler = platform::media::makeResampler(channels, AV_SAMPLE_FMT_S16, sampleRate, outChannels,
                                                         state.fifoFormat, state.outputRate);
        if (!state.resampler)
            return;
        state.resamplerInRate = sampleRate;
        state.resamplerInChannels = channels;
    }

    // Whatever waits before a gap, in the FIFO or in the resampler, goes out
    // at its own time, padded.
    if (jumped)
        encodeFifoFrames(true);
    if (av_audio_fifo_size(state.fifo.get()) == 0) {
        const int64_t blockPts = av_rescale(m_audioBlockIndex * samplesPerChannel, state.outputRate, sampleRate);
        state.fifoStartPts = std::max(blockPts, state.nextAudioPts);
    }

    const int room = swr_get_out_samples(state.resampler.get(), samplesPerChannel);
    videoencode_audio::SampleBuffer buffer(state.fifoChannels, std::max(room, 1), state.fifoFormat);
    if (room > 0 && buffer.data) {
        const auto* input = reinterpret_cast<const uint8_t*>(samples);
        const int converted = swr_convert(state.resampler.get(), buffer.data, room, &input, samplesPerChannel);
        if (converted > 0)
            av_audio_fifo_write(state.fifo.get(), reinterpret_cast<void**>(buffer.data), converted);
    }
    encodeFifoFrames(false);
    ++m_audioBlockIndex;
}

void VideoEncode::encodeFifoFrames(bool flushing)
{
    State& state = *m_state;
    AVAudioFifo* fifo = state.fifo.get();
    if (!fifo)
        return;
    if (flushing && state.resampler) {
        // The resampler's own delay line is the last of the sound.
        for (;;) {
            const int room = swr_get_out_samples(state.resampler.get(), 0);
            if (room <= 0)
                break;
            videoencode_audio::SampleBuffer buffer(state.fifoChannels, room, state.fifoFormat);
            const int drained = buffer.data ? swr_convert(state.resampler.get(), buffer.data, room, nullptr, 0) : 0;
            if (drained <= 0)
                break;
            av_audio_fifo_write(fifo, reinterpret_cast<void**>(buffer.data), drained);
        }
    }

    int frameSize = platform::media::AmrNbEncoder::kFrameSamples;
    bool shortLastFrame = false;
    if (state.audioCodec) {
        frameSize = state.audioCodec->frame_size > 0 ? state.audioCodec->frame_size : 1024;
        shortLastFrame = state.audioCodec->codec->capabilities
            & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    }
    for (;;) {
        const int waiting = av_audio_fifo_size(fifo);
        if (waiting <= 0 || (waiting < frameSize && !flushing))
            break;
        const int taken = std::min(waiting, frameSize);
        // An encoder that wants whole frames gets the rest padded with
        // silence; one that takes a short last frame gets just the rest.
        const int length = taken < frameSize && shortLastFrame ? taken : frameSize;
        platform::media::FramePtr frame(av_frame_alloc());
        if (!frame)
            return;
        frame->nb_samples = length;
        frame->format = state.fifoFormat;
        frame->sample_rate = state.outputRate;
        if (state.audioCodec)
            av_channel_layout_copy(&frame->ch_layout, &state.audioCodec->ch_layout);
        else
            av_channel_layout_default(&frame->ch_layout, state.fifoChannels);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return;
        if (taken < length)
            av_samples_set_silence(frame->data, taken, length - taken, state.fifoChannels, state.fifoFormat);
        av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), taken);
        // Frames cut from the FIFO follow each other without a gap.
        frame->pts = state.fifoStartPts;
        state.fifoStartPts += length;
        state.nextAudioPts = state.fifoStartPts;
        encodeAudioFrame(frame.get());
    }
}

void VideoEncode::encodeAudioFrame(AVFrame* frame)
{
    State& state = *m_state;
    AVPacket* packet = state.audioPacket.get();
    if (state.amrEncoder) {
        const QByteArray coded =
            state.amrEncoder->encodeFrame(reinterpret_cast<const std::int16_t*>(frame->data[0]));
        if (coded.isEmpty() || av_new_packet(packet, int(coded.size())) < 0)
            return;
        std::memcpy(packet->data, coded.constData(), size_t(coded.size()));
        packet->pts = packet->dts = frame->pts;
        packet->duration = frame->nb_samples;
        packet->stream_index = state.audioStream->index;
        av_packet_rescale_ts(packet, AVRational{1, state.outputRate}, state.audioStream->time_base);
        writePacket(packet);
        return;
    }
    if (avcodec_send_frame(state.audioCodec.get(), frame) < 0)
        return;
    while (avcodec_receive_packet(state.audioCodec.get(), packet) >= 0) {
        packet->stream_index = state.audioStream->index;
        av_packet_rescale_ts(packet, state.audioCodec->time_base, state.audioStream->time_base);
        writePacket(packet);
    }
}

} // namespace engine
