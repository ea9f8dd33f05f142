#include "engine/decode/VideoDecode.h"

#include "engine/decode/DecodeLog.h"
#include "engine/decode/SoundSamples.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Pieces of the range readers, in samples per channel.
constexpr int kRangePieceSamples = 1024;
constexpr int kRangePiecesPerCall = 10;
// The stereo range reader cuts pieces once this many samples wait.
constexpr int kStereoRangeThreshold = 1500;
constexpr int kSilentFrameSamples = 1024;
constexpr float kDefaultAudioFrameDuration = 0.023219954f; // 1024 samples at 44.1 kHz
// A position this far (in frame lengths) after the current sound frame is
// reached by decoding onward instead of moving the container.
constexpr double kDecodeOnwardFrames = 1.5;
constexpr double kCoverTolerance = 1e-4;

struct MallocDeleter
{
    void operator()(void* block) const { std::free(block); }
};
using SoundBlock = std::unique_ptr<std::uint8_t[], MallocDeleter>;

// The samples of one decoded sound frame, interleaved in one malloc'd block:
// in the output format when the resampler ran (or the decoder already gives
// it), else the frame's first plane as it is.
struct DecodedSoundSamples
{
    SoundBlock block;
    int samples = 0;          // sample frames
    int sampleFrameBytes = 0; // bytes of one sample frame (every channel the block holds)
    bool outputFormat = false;
};

DecodedSoundSamples decodedSoundSamples(SwrContext* resampler, const AVFrame& frame, bool frameInOutputFormat,
                                        int outputChannels, int outputSampleRate)
{
    DecodedSoundSamples result;
    // Room for one second of output: the most one frame may give.
    const int oneSecondBytes =
        av_samples_get_buffer_size(nullptr, outputChannels, outputSampleRate, AV_SAMPLE_FMT_S16, 0);
    if (oneSecondBytes <= 0)
        return result;
    if (resampler && frame.data[0] && frame.linesize[0] > 0) {
        result.block.reset(static_cast<std::uint8_t*>(std::malloc(size_t(oneSecondBytes))));
        if (!result.block)
            return result;
        std::uint8_t* out[] = {result.block.get()};
        const int converted =
            swr_convert(resampler, out, outputSampleRate,
                        const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        result.samples = std::max(converted, 0);
        result.sampleFrameBytes = 2 * outputChannels;
        result.outputFormat = true;
        return result;
    }
    const auto format = AVSampleFormat(frame.format);
    const int elementBytes = av_get_bytes_per_sample(format);
    const int channels = av_sample_fmt_is_planar(format) ? 1 : frame.ch_layout.nb_channels;
    const size_t bytes = size_t(elementBytes) * size_t(channels) * size_t(std::max(frame.nb_samples, 0));
    if (!frame.data[0] || bytes == 0 || bytes > size_t(oneSecondBytes))
        return result;
    result.block.reset(static_cast<std::uint8_t*>(std::malloc(bytes)));
    if (!result.block)
        return result;
    std::memcpy(result.block.get(), frame.data[0], bytes);
    result.samples = frame.nb_samples;
    result.sampleFrameBytes = elementBytes * channels;
    result.outputFormat = frameInOutputFormat;
    return result;
}

// Reverses the order of the sample frames, each sample frame kept whole.
void reverseSampleFrames(std::uint8_t* block, int samples, int sampleFrameBytes)
{
    for (int i = 0, j = samples - 1; i < j; ++i, --j)
        std::swap_ranges(block + size_t(i) * size_t(sampleFrameBytes),
                         block + size_t(i + 1) * size_t(sampleFrameBytes),
                         block + size_t(j) * size_t(sampleFrameBytes));
}

AVFrameData soundRecord(void* data, int samples, double displayTime, double duration)
{
    AVFrameData record;
    record.data = data;
    record.size = samples;
    record.displayTime = float(displayTime);
    record.duration = float(duration);
    return record;
}

int fifoSamples(const platform::media::AudioFifoPtr& fifo)
{
    return fifo ? av_audio_fifo_size(fifo.get()) : 0;
}

bool appendToFifo(AVAudioFifo* fifo, const std::int16_t* samples, int count)
{
    if (av_audio_fifo_realloc(fifo, av_audio_fifo_size(fifo) + count) < 0)
        return false;
    void* planes[] = {const_cast<std::int16_t*>(samples)};
    return av_audio_fifo_write(fifo, planes, count) == count;
}

AudioPiece readFromFifo(AVAudioFifo* fifo, int samples, int channels)
{
    AudioPiece piece(
        static_cast<std::int16_t*>(std::malloc(sizeof(std::int16_t) * size_t(samples) * size_t(channels))));
    void* planes[] = {piece.get()};
    if (!piece || av_audio_fifo_read(fifo, planes, samples) != samples)
        return nullptr;
    return piece;
}

} // namespace

bool VideoDecode::hasAudioFrame() const
{
    return m_audioFrame && m_audioFrame->data[0] && m_audioFrame->nb_samples > 0;
}

double VideoDecode::audioFrameTime() const
{
    std::int64_t timestamp = m_audioFrame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        timestamp = m_audioFrame->pts;
    return timestamp == AV_NOPTS_VALUE ? 0.0 : double(timestamp) * m_audioTimeBaseSeconds;
}

double VideoDecode::audioFrameLength() const
{
    if (m_audioFrame->pkt_duration > 0)
        return double(m_audioFrame->pkt_duration) * m_audioTimeBaseSeconds;
    // Containers that leave packet lengths out: the samples tell it.
    return m_audioFrame->sample_rate > 0 ? double(m_audioFrame->nb_samples) / m_audioFrame->sample_rate : 0.0;
}

void VideoDecode::setStretcherTempo(float speed)
{
    // Close to the reference tempo the stretcher plays at that tempo, so that
    // a speed that came back near it does not keep an old tempo.
    m_stretcher->setTempo(std::fabs(speed - m_stretchReferenceTempo) > 0.01f ? speed
                                                                             : m_stretchReferenceTempo);
}

void VideoDecode::putStretcherSamples(const std::int16_t* samples, int count)
{
    std::vector<float> values(size_t(count) * size_t(m_outputChannels));
    samplesToProcessorFloats(samples, values.size(), values.data());
    m_stretcher->putSamples(values.data(), unsigned(count));
}

int VideoDecode::receiveStretcherSamples(std::int16_t* out, int most)
{
    std::vector<float> values(size_t(most) * size_t(m_outputChannels));
    const auto received = int(m_stretcher->receiveSamples(values.data(), unsigned(most)));
    processorFloatsToSamples(values.data(), size_t(received) * size_t(m_outputChannels), out);
    return received;
}

bool VideoDecode::readAudioFrame()
{
    AVCodecContext* codec = m_audioCodec.get();
    if (!codec || !m_audioFormat || !m_audioFrame)
        return false;
    av_frame_unref(m_audioFrame.get());
    platform::media::PacketPtr packet(av_packet_alloc());
    if (!packet)
        return false;
    for (;;) {
        const int received = avcodec_receive_frame(codec, m_audioFrame.get());
        if (received == 0) {
            m_audioFrameDecoded = true;
            return true;
        }
        if (received != AVERROR(EAGAIN))
            return false; // drained, or the decoder failed
        if (av_read_frame(m_audioFormat.get(), packet.get()) < 0) {
            // The end: let the decoder hand out what it still holds.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        // A packet the decoder refuses is dropped; the next one may decode.
        if (packet->stream_index == m_audioStreamIndex)
            avcodec_send_packet(codec, packet.get());
        av_packet_unref(packet.get());
    }
}

void VideoDecode::repositionAudio(double s)
{
    // Some containers move only by their sound stream's own clock.
    if (av_seek_frame(m_audioFormat.get(), -1, std::int64_t(s * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(m_audioFormat.get(), m_audioStreamIndex, std::int64_t(s / m_audioTimeBaseSeconds),
                      AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_audioCodec.get());
}

bool VideoDecode::readAudioFrameCovering(double s)
{
    // A frame that ends a hair after s does not cover it: s is rounded
    // through single-precision output times.
    bool found = readAudioFrame();
    while (found && audioFrameTime() + audioFrameLength() <= s + kCoverTolerance)
        found = readAudioFrame();
    return found;
}

std::vector<AVFrameData> VideoDecode::readAudioAtTime(bool sourceTimes, bool reverse, float t)
{
    std::unique_lock lock(m_audioMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return {};
    return readAudioAtTimeLocked(sourceTimes, reverse, t);
}

std::vector<AVFrameData> VideoDecode::readAudioAtTimeLocked(bool sourceTimes, bool reverse, float t)
{
    if (m_audioSeeking || m_audioStreamIndex < 0 || !m_audioFrame || !m_audioCodec)
        return {};
    const double s = outputToSourceTime(t);
    const bool have = hasAudioFrame();
    const double current = have ? audioFrameTime() : 0.0;
    const double length = have ? audioFrameLength() : 0.0;
    if (!have || s < current || s >= current + length - 0.01) {
        if (!have || current > s || s >= current + kDecodeOnwardFrames * length)
            repositionAudio(s);
        // The container lands at or before s: decode on to the frame that
        // covers it.
        if (!readAudioFrameCovering(s))
            return {};
    }
    return convertAudioFrame(sourceTimes, reverse);
}

std::vector<AVFrameData> VideoDecode::readNextAudio(bool sourceTimes, bool reverse)
{
    std::unique_lock lock(m_audioMutex, std::try_to_lock);
    if (!lock.owns_lock() || (!hasAudioFrame() && m_audioFrameDecoded))
        return {};
    const int step = reverse ? -1 : 1;
    double t = hasAudioFrame() ? sourceToOutputTime(audioFrameTime() + step * audioFrameLength()) : 0.0;
    // No sound read yet, or sound that starts before the file's clock: go by
    // the picture instead.
    const double beside = reverse ? m_shownFramePrevious : m_shownFrameNext;
    if (t <= 0 && !std::isnan(beside))
        t = sourceToOutputTime(beside);
    return readAudioAtTimeLocked(sourceTimes, reverse, float(t));
}

std::vector<AVFrameData> VideoDecode::readAudioAt(bool sourceTimes, float t)
{
    return readAudioAtTime(sourceTimes, false, t);
}

std::vector<AVFrameData> VideoDecode::readNextAudioForward(bool sourceTimes)
{
    return readNextAudio(sourceTimes, false);
}

std::vector<AVFrameData> VideoDecode::convertCurrentAudio(bool sourceTimes, bool reverse)
{
    std::unique_lock lock(m_audioMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_audioSeeking)
        return {};
    return convertAudioFrame(sourceTimes, reverse);
}

std::vector<AVFrameData> VideoDecode::convertAudioFrame(bool sourceTimes, bool reverse)
{
    if (!hasAudioFrame())
        return {};
    const double frameStart = audioFrameTime();
    double start = frameStart - m_startOffset;
    const double length = audioFrameLength();
    const float speed = m_speedSegments.empty() ? m_currentSpeed.load() : speedAtSourceTime(frameStart);
    m_currentSpeed = speed;
    setStretcherTempo(speed);

    DecodedSoundSamples sound = decodedSoundSamples(m_resampler.get(), *m_audioFrame, isOutputFormat(),
                                                    m_outputChannels, m_outputSampleRate);
    if (!sound.block || sound.samples <= 0)
        return {};
    if (reverse) {
        start -= length;
        reverseSampleFrames(sound.block.get(), sound.samples, sound.sampleFrameBytes);
    }
    // Only sound in the output format can be stretched; any other (a
    // resampler that could not be made) is handed out as it is.
    if (!sound.outputFormat) {
        std::vector<AVFrameData> records;
        records.push_back(soundRecord(sound.block.release(), sound.samples, start, length));
        return records;
    }
    AudioPiece samples(reinterpret_cast<std::int16_t*>(sound.block.release()));
    return soundAtSpeed(std::move(samples), sound.samples, speed, start, length, sourceTimes);
}

std::vector<AVFrameData> VideoDecode::soundAtSpeed(AudioPiece block, int samples, float speed, double start,
                                                   double length, bool sourceTimes)
{
    std::vector<AVFrameData> records;
    if (std::fabs(speed - 1.0f) <= 0.001f || !m_stretcher || !m_audioFifo) {
        records.push_back(soundRecord(block.release(), samples, start, length));
        return records;
    }
    putStretcherSamples(block.get(), samples);

    if (speed > 1.0f) {
        // Faster: fewer samples come out than go in, at most as many.
        const int received = receiveStretcherSamples(block.get(), samples);
        if (received == 0)
            return records;
        records.push_back(soundRecord(block.release(), received, start, length));
        return records;
    }

    // Slower: more samples come out than go in; they wait in the FIFO and
    // leave it in pieces of audioFrameSize samples. The stretcher hands its
    // output out in bursts, so a piece's share of the source comes from the
    // speed, not from what one call happened to give.
    while (const int received = receiveStretcherSamples(block.get(), samples))
        appendToFifo(m_audioFifo.get(), block.get(), received);
    if (fifoSamples(m_audioFifo) < m_audioFrameSize)
        return records;
    const double end = start + length;
    const double sourcePerSample = double(speed) / double(m_outputSampleRate);
    const double pieceLength = m_audioFrameSize * sourcePerSample;
    while (fifoSamples(m_audioFifo) >= m_audioFrameSize) {
        AudioPiece piece = readFromFifo(m_audioFifo.get(), m_audioFrameSize, m_outputChannels);
        if (!piece)
            break;
        const double time = end - fifoSamples(m_audioFifo) * sourcePerSample;
        AVFrameData record = soundRecord(
            piece.release(), m_audioFrameSize,
            sourceTimes ? time : start / std::max(m_currentSpeed.load(), 0.01f) + pieceLength, pieceLength);
        record.time = float(time);
        records.push_back(record);
    }
    return records;
}

AVFrameData VideoDecode::readNextAudioSequential()
{
    AVFrameData record;
    record.kind = AVFrameData::PCM;
    record.size = -1;
    std::unique_lock lock(m_audioMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_audioSeeking || !readAudioFrame())
        return record;
    record.displayTime = float(audioFrameTime());
    record.duration = float(audioFrameLength());
    record.size = 0;
    if (!m_resampler) {
        qCInfo(lcDecode, "%d", m_audioFrame->nb_samples);
        return record;
    }
    DecodedSoundSamples sound =
        decodedSoundSamples(m_resampler.get(), *m_audioFrame, true, m_outputChannels, m_outputSampleRate);
    if (!sound.block || sound.samples <= 0)
        return record;
    auto* samples = reinterpret_cast<std::int16_t*>(sound.block.get());
    putStretcherSamples(samples, sound.samples);
    const int received = receiveStretcherSamples(samples, sound.samples);
    record.size = received;
    if (received > 0)
        record.data = sound.block.release();
    return record;
}

std::optional<AVFrameData> VideoDecode::emptyAudioFrame() const
{
    if (m_audioStreamIndex < 0)
        return std::nullopt;
    AVFrameData record;
    record.planesAllocated = false; // all zero
    return record;
}

void VideoDecode::setAudioRange(float start, float end, int mode, int step)
{
    std::lock_guard lock(m_audioMutex);
    m_rangeStart = start;
    m_rangeEnd = end;
    m_rangeMode = mode;
    m_rangeStep = step;
}

std::vector<AVFrameData> VideoDecode::readAudioInRange(bool& end)
{
    return readAudioRange(m_audioFifo, kRangePieceSamples, end);
}

std::vector<AVFrameData> VideoDecode::readAudioInRangeStereo(bool& end)
{
    return readAudioRange(m_secondAudioFifo, kStereoRangeThreshold, end);
}

std::vector<AVFrameData> VideoDecode::readAudioRange(platform::media::AudioFifoPtr& fifo, int minimumSamples,
                                                     bool& end)
{
    end = false;
    std::unique_lock lock(m_audioMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_audioSeeking || m_audioStreamIndex < 0 || m_outputChannels <= 0 ||
        m_outputSampleRate <= 0)
        return {};
    if (!fifo)
        fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, m_outputChannels, kRangePieceSamples));
    if (!fifo)
        return {};
    const double shift = double(m_rangeStep) * m_rangeStart;
    while (fifoSamples(fifo) < std::max(minimumSamples, kRangePieceSamples)) {
        if (!readAudioFrame()) {
            end = true;
            break;
        }
        const double frameStart = audioFrameTime() - m_startOffset;
        if (m_rangeMode == 0 && frameStart < m_rangeStart)
            continue;
        if (m_rangeMode == 0 && frameStart > m_rangeEnd) {
            end = true;
            break;
        }
        if (m_rangeMode == 1 && frameStart > m_rangeStart && frameStart < m_rangeEnd)
            continue;
        DecodedSoundSamples sound = decodedSoundSamples(m_resampler.get(), *m_audioFrame, isOutputFormat(),
                                                        m_outputChannels, m_outputSampleRate);
        if (!sound.outputFormat || sound.samples <= 0)
            continue;
        const float speed = speedAtSource(audioFrameTime());
        m_currentSpeed = speed;
        auto* samples = reinterpret_cast<std::int16_t*>(sound.block.get());
        int count = sound.samples;
        if (std::fabs(speed - 1.0f) > 0.01f) {
            setStretcherTempo(speed);
            putStretcherSamples(samples, count);
            count = receiveStretcherSamples(samples, count);
        }
        if (fifoSamples(fifo) == 0)
            m_rangeClock = frameStart - shift;
        appendToFifo(fifo.get(), samples, count);
    }
    std::vector<AVFrameData> records;
    const double pieceLength = double(kRangePieceSamples) / m_outputSampleRate;
    while (int(records.size()) < kRangePiecesPerCall && fifoSamples(fifo) >= kRangePieceSamples) {
        AudioPiece piece = readFromFifo(fifo.get(), kRangePieceSamples, m_outputChannels);
        if (!piece)
            break;
        AVFrameData record = soundRecord(piece.release(), kRangePieceSamples, m_rangeClock, pieceLength);
        record.time = float(m_rangeClock);
        records.push_back(record);
        m_rangeClock += pieceLength;
    }
    return records;
}

float VideoDecode::audioFrameDuration() const
{
    return m_outputSampleRate > 0 ? float(kSilentFrameSamples) / float(m_outputSampleRate)
                                  : kDefaultAudioFrameDuration;
}

AVFrameData VideoDecode::silentAudioFrame() const
{
    AVFrameData record;
    record.kind = AVFrameData::PCM;
    record.size = kSilentFrameSamples;
    record.duration = audioFrameDuration();
    record.data = std::calloc(size_t(kSilentFrameSamples) * size_t(std::max(m_outputChannels, 1)),
                              sizeof(std::int16_t));
    return record;
}

std::vector<AVFrameData> VideoDecode::silentAudioAtTime(float t)
{
    std::unique_lock lock(m_audioMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_outputChannels <= 0 || !m_stretcher)
        return {};
    const float speed = speedAt(t);
    setStretcherTempo(speed);
    AudioPiece silence(static_cast<std::int16_t*>(
        std::calloc(size_t(kSilentFrameSamples) * size_t(m_outputChannels), sizeof(std::int16_t))));
    if (!silence)
        return {};
    return soundAtSpeed(std::move(silence), kSilentFrameSamples, speed, t, audioFrameDuration(), false);
}

bool VideoDecode::isOutputFormat() const
{
    return m_audioCodec && m_audioCodec->sample_fmt == AV_SAMPLE_FMT_S16 &&
           m_audioCodec->sample_rate == m_outputSampleRate &&
           m_audioCodec->ch_layout.nb_channels == m_outputChannels;
}

} // namespace engine
