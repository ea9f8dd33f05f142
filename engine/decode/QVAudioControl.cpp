#include "engine/decode/QVAudioControl.h"

#include "engine/decode/DecodeLog.h"
#include "engine/decode/QVAVPlayerAudioEffectManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

using platform::audio::PlaybackStream;

namespace {

// How long at least a paused output plays silence before it stops, so that
// the sound already with the server ends in silence instead of being cut off.
constexpr double kAudioControlStopDelay = 0.01;
// The sound server keeps this many of the requested device buffers queued:
// a queue of one buffer has it wake the player's thread every few
// milliseconds. The player's clock subtracts the server's latency.
constexpr double kServerBuffers = 8;

} // namespace

QVAudioControl::QVAudioControl() : QVAudioControl(defaultStreamMaker()) {}

QVAudioControl::QVAudioControl(StreamMaker streamMaker) : m_streamMaker(std::move(streamMaker))
{
    activateAudioSession();
}

QVAudioControl::~QVAudioControl()
{
    // A stopped stream calls no fill any more, even while a pause's delayed
    // step still holds it.
    const std::shared_ptr<PlaybackStream> stream =
        m_output->stream.with([](auto& s) { return std::move(s); });
    if (stream)
        stream->stop();
}

QVAudioControl& QVAudioControl::defaultControl()
{
    static QVAudioControl control;
    return control;
}

QVAudioControl::StreamMaker QVAudioControl::defaultStreamMaker()
{
    return [](const StreamRequest& request, PlaybackStream::FillCallback fill, platform::Error* error) {
        const platform::audio::StreamFormat format{platform::audio::SampleFormat::Float32, request.sampleRate,
                                                   1};
        auto stream = std::make_unique<PlaybackStream>(
            QString(), format, std::move(fill), kServerBuffers * double(request.bufferFrames) / request.sampleRate);
        stream->cork();
        if (!stream->start(error))
            stream.reset();
        return stream;
    };
}

bool QVAudioControl::activateAudioSession()
{
    if (m_activated)
        return true;
    setupAudio();
    m_activated = true;
    return true;
}

bool QVAudioControl::setupAudio()
{
    m_numOutputChannels = 1;
    m_numBytesPerSample = std::uint32_t(sizeof(float));
    const auto fill = [this](void* data, std::size_t bytes) {
        fillStream(data, bytes);
    };
    platform::Error error;
    const StreamRequest preferred{std::uint32_t(std::lround(m_samplingRate.load())), kBufferFrames};
    std::shared_ptr<PlaybackStream> made = m_streamMaker(preferred, fill, &error);
    if (!made) {
        qCInfo(lcDecode, "sampleRate 支持 48000");
        made = m_streamMaker(kFallbackStream, fill, &error);
        if (!made)
            qCWarning(lcDecode, "AudioUnitSetProperty eror with status:%d", error.code);
    }
    const std::shared_ptr<PlaybackStream> previous =
        m_output->stream.with([&](auto& stream) { return std::exchange(stream, std::move(made)); });
    if (previous)
        previous->stop();
    m_output->playing = false;
    m_output->inputGain = 1;
    return true;
}

bool QVAudioControl::play()
{
    if (!m_activated || m_output->playing)
        return m_output->playing;
    const std::shared_ptr<PlaybackStream> stream = m_output->stream.copy();
    if (!stream || !stream->isRunning())
        return false;
    // Playing is set before the start: a pause's delayed stop that corks
    // after reading "not playing" looks again and starts the stream anew.
    m_output->playing = true;
    stream->uncork();
    return true;
}

void QVAudioControl::pause()
{
    m_output->inputGain = 0;
    m_output->playing = false;
    // The stream is corked once what the server holds has played: corked
    // earlier, the sound queued before the pause would play at the next start.
    const double stopDelay = std::max(kAudioControlStopDelay, latencySeconds().value_or(0.0));
    platform::Dispatch::main()->after(stopDelay, [weakOutput = std::weak_ptr(m_output)] {
        const std::shared_ptr<Output> output = weakOutput.lock();
        if (!output)
            return;
        const std::shared_ptr<PlaybackStream> stream = output->stream.copy();
        if (stream && !output->playing) {
            stream->cork();
            if (output->playing)
                stream->uncork();
        }
        output->inputGain = 1;
    });
}

void QVAudioControl::setVolume(float volume)
{
    m_outputGain = volume;
}

void QVAudioControl::setOutputBlock(OutputBlock block)
{
    auto shared = block ? std::make_shared<const OutputBlock>(std::move(block)) : nullptr;
    m_outputBlock.with([&](auto& current) { current = std::move(shared); });
}

int QVAudioControl::renderFrames(std::uint32_t frames, float* out)
{
    render(frames, m_numOutputChannels, out);
    return 0;
}

std::optional<double> QVAudioControl::latencySeconds() const
{
    const std::shared_ptr<PlaybackStream> stream = m_output->stream.copy();
    return stream ? stream->latencySeconds() : std::nullopt;
}

void QVAudioControl::fillStream(void* data, std::size_t bytes)
{
    // What a render leaves unwritten (paused, no block yet) plays as silence.
    std::memset(data, 0, bytes);
    const std::uint32_t channels = m_numOutputChannels;
    if (channels > 0)
        render(std::uint32_t(bytes / (sizeof(float) * channels)), channels, static_cast<float*>(data));
}

void QVAudioControl::render(std::uint32_t frames, std::uint32_t channels, float* out)
{
    bool wrote = false;
    if (m_output->playing) {
        const std::shared_ptr<const OutputBlock> block = m_outputBlock.copy();
        if (block) {
            (*block)(out, frames, channels);
            wrote = true;
        }
    }
    postLevels(out, frames, channels);
    const float gain = m_output->inputGain * m_outputGain;
    if (wrote && gain != 1.0f)
        std::transform(out, out + std::size_t(frames) * channels, out, [gain](float s) { return s * gain; });
}

void QVAudioControl::postLevels(const float* samples, std::uint32_t frames, std::uint32_t channels)
{
    using Keys = QVAVPlayerAudioEffectManager;
    // One entry per render: a second side's level replaces the first's.
    QVariantMap level;
    for (std::uint32_t side = 0; side < std::min(channels, 2u); ++side) {
        double sum = 0;
        for (std::uint32_t frame = 0; frame < frames; ++frame) {
            const double sample = samples[std::size_t(frame) * channels + side];
            sum += sample * sample;
        }
        const double rms = frames == 0 ? 0 : std::sqrt(sum / frames);
        if (rms != 0) {
            level[Keys::kDbValueKey] = 20 * std::log10(rms);
            level[Keys::kChannelKey] = side == 0 ? Keys::kLeftChannel : Keys::kRightChannel;
        }
    }
    if (level.isEmpty())
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotificationName(Keys::kDBDataNotification, nullptr, level);
    // Mono sound is heard on both sides.
    if (channels == 1) {
        level[Keys::kChannelKey] = Keys::kRightChannel;
        center.postNotificationName(Keys::kDBDataNotification, nullptr, level);
    }
}

} // namespace engine
