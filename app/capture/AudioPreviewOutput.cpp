#include "app/capture/AudioPreviewOutput.h"

#include "app/capture/CaptureLog.h"
#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace app {

using namespace platform::media;

AudioPreviewOutput::AudioPreviewOutput() = default;

AudioPreviewOutput::~AudioPreviewOutput()
{
    stopPlaying();
}

bool AudioPreviewOutput::acceptsMediaType(MediaType type) const
{
    return type == MediaType::Audio;
}

void AudioPreviewOutput::setVolume(float volume)
{
    m_volume->store(std::clamp(volume, 0.0f, 1.0f));
}

bool AudioPreviewOutput::isPlaying() const
{
    std::lock_guard lock(m_streamMutex);
    return m_stream && m_stream->isRunning();
}

void AudioPreviewOutput::sessionWillStop()
{
    stopPlaying();
}

void AudioPreviewOutput::stopPlaying()
{
    std::unique_ptr<platform::audio::PlaybackStream> stream;
    {
        std::lock_guard lock(m_streamMutex);
        stream = std::move(m_stream);
        m_sampleRate = 0;
        m_channels = 0;
    }
    // Stopped outside the lock: a fill under way finishes first.
    stream.reset();
    m_queue->with([](Queue& queue) { queue.samples.clear(); });
}

bool AudioPreviewOutput::playFormat(int sampleRate, int channels)
{
    std::lock_guard lock(m_streamMutex);
    if (sampleRate == m_sampleRate && channels == m_channels)
        return m_stream != nullptr;
    m_stream.reset();
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_queue->with([&](Queue& queue) {
        queue.samples.clear();
        queue.limit = size_t(kMaxQueuedSeconds * sampleRate) * size_t(channels);
        queue.primeAt = size_t(kPrimeSeconds * sampleRate) * size_t(channels);
        queue.primed = false;
    });
    const platform::audio::StreamFormat format{platform::audio::SampleFormat::Float32, uint32_t(sampleRate),
                                               uint8_t(channels)};
    auto stream = std::make_unique<platform::audio::PlaybackStream>(
        QString(), format, [queue = m_queue, volume = m_volume](void* data, size_t bytes) {
            auto* out = static_cast<float*>(data);
            const size_t wanted = bytes / sizeof(float);
            const float level = volume->load();
            const size_t taken = queue->with([&](Queue& q) {
                // Sound arrives in bursts: play only from a filled queue, and
                // after running dry wait until it has filled again.
                q.primed = q.primed ? !q.samples.empty() : q.samples.size() >= q.primeAt;
                const size_t n = q.primed ? std::min(wanted, q.samples.size()) : 0;
                std::transform(q.samples.begin(), q.samples.begin() + std::ptrdiff_t(n), out,
                               [level](float v) { return v * level; });
                q.samples.erase(q.samples.begin(), q.samples.begin() + std::ptrdiff_t(n));
                return n;
            });
            // The device fell silent or lags: silence until it catches up.
            std::memset(out + taken, 0, (wanted - taken) * sizeof(float));
        });
    platform::Error error;
    if (!stream->start(&error)) {
        qCWarning(lcCapture) << "the device's sound cannot play:" << error.message();
        return false;
    }
    m_stream = std::move(stream);
    return true;
}

void AudioPreviewOutput::handleAudio(const CaptureConnection&, const AudioSample& sample)
{
    if (sample.channels <= 0 || sample.sampleRate <= 0 || !playFormat(sample.sampleRate, sample.channels))
        return;
    m_queue->with([&](Queue& queue) {
        queue.samples.insert(queue.samples.end(), sample.samples.begin(), sample.samples.end());
        if (queue.samples.size() > queue.limit) {
            // Back to the primed level, so that the next bursts fit again.
            const size_t extra = queue.samples.size() - queue.primeAt;
            // Whole frames, so the channels stay in place.
            queue.samples.erase(queue.samples.begin(),
                                queue.samples.begin() +
                                    std::ptrdiff_t(extra - extra % size_t(sample.channels)));
        }
    });
}

} // namespace app
