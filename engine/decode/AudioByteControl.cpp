#include "engine/decode/AudioByteControl.h"

#include "engine/decode/SoundSamples.h"

extern "C" {
#include <libavutil/audio_fifo.h>
}

#include <soundtouch/FIFOSamplePipe.h>

#include <algorithm>

namespace engine {

bool AudioByteControl::init(int channels, int sampleRate, int frameSize)
{
    m_fifo.reset();
    if (channels <= 0 || sampleRate <= 0 || frameSize <= 0)
        return false;
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_frameSize = frameSize;
    m_frameDuration = float(frameSize) * (1.0f / float(sampleRate));
    m_fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, channels, frameSize));
    return bool(m_fifo);
}

void AudioByteControl::release()
{
    m_fifo.reset();
}

std::pair<float, float> AudioByteControl::durations() const
{
    if (m_sampleRate <= 0)
        return {0.0f, 0.0f};
    return {float(m_frameSize) * (1.0f / float(m_sampleRate)), 1.0f / float(m_sampleRate)};
}

bool AudioByteControl::append(const std::int16_t* samples, int count)
{
    if (av_audio_fifo_realloc(m_fifo.get(), av_audio_fifo_size(m_fifo.get()) + count) < 0)
        return false;
    void* planes[] = {const_cast<std::int16_t*>(samples)};
    return av_audio_fifo_write(m_fifo.get(), planes, count) == count;
}

AudioPiece AudioByteControl::cutPiece()
{
    AudioPiece piece(static_cast<std::int16_t*>(
        std::malloc(sizeof(std::int16_t) * size_t(m_frameSize) * size_t(m_channels))));
    if (!piece)
        return nullptr;
    void* planes[] = {piece.get()};
    if (av_audio_fifo_read(m_fifo.get(), planes, m_frameSize) != m_frameSize)
        return nullptr;
    return piece;
}

std::vector<AudioPiece> AudioByteControl::splitFrames(std::span<const AVFrameData> records)
{
    std::vector<AudioPiece> pieces;
    if (!m_fifo)
        return pieces;
    for (const AVFrameData& record : records) {
        if (!record.data || record.size <= 0 ||
            !append(static_cast<const std::int16_t*>(record.data), record.size))
            continue;
        while (av_audio_fifo_size(m_fifo.get()) >= m_frameSize) {
            AudioPiece piece = cutPiece();
            if (!piece)
                break;
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

std::vector<TimedAudioPiece> AudioByteControl::readFrames(soundtouch::FIFOSamplePipe& processor,
                                                          int sampleCount, float startTime, float duration)
{
    std::vector<TimedAudioPiece> pieces;
    if (!m_fifo || sampleCount <= 0)
        return pieces;
    const size_t batchValues = size_t(sampleCount) * size_t(m_channels);
    std::vector<soundtouch::SAMPLETYPE> received(batchValues);
    std::vector<std::int16_t> converted(batchValues);
    int batches = 0;
    while (const unsigned count = processor.receiveSamples(received.data(), unsigned(sampleCount))) {
        const size_t values = size_t(count) * size_t(m_channels);
        processorFloatsToSamples(received.data(), values, converted.data());
        append(converted.data(), int(count));
        ++batches;
    }
    if (av_audio_fifo_size(m_fifo.get()) < m_frameSize)
        return pieces;
    const float pieceDuration = duration / float(std::max(batches, 1));
    while (av_audio_fifo_size(m_fifo.get()) >= m_frameSize) {
        AudioPiece samples = cutPiece();
        if (!samples)
            break;
        const float displayTime = startTime + float(pieces.size()) * pieceDuration;
        pieces.push_back({std::move(samples), displayTime, pieceDuration});
    }
    return pieces;
}

} // namespace engine
