#pragma once

#include "platform/audio/AudioStream.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Guarded.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

// The sound output of a player item that decodes with the engine's own
// decoder: a mono float playback stream on the default output, pulled by the
// sound server. Each render asks the output block for samples, applies the
// input volume (muted around a pause) and the output volume (the item's),
// and posts the level of the samples before those volumes as
// "DBDataNotification" (QVAVPlayerAudioEffectManager's keys) on the sound
// server's thread, so observers hop to the main thread themselves.
//
// Owned by its item. The render runs on the sound server's thread; the other
// members may be called from any thread, and setOutputBlock() may race with a
// render. A pause finishes on the main queue. The block runs with the sound
// server's lock held, so play(), setupAudio(), latencySeconds() and the
// destructor must not be called while holding a lock that the block takes.
class QVAudioControl
{
public:
    using OutputBlock = std::function<void(float* buffer, std::uint32_t frames, std::uint32_t channels)>;

    // What the output asks the sound server for.
    struct StreamRequest
    {
        std::uint32_t sampleRate = 0;
        std::uint32_t bufferFrames = 0;
    };
    // Makes and starts a corked mono float stream for the request that calls
    // `fill` for sound; null (with the error set) when the server refuses it.
    using StreamMaker = std::function<std::unique_ptr<platform::audio::PlaybackStream>(
        const StreamRequest& request, platform::audio::PlaybackStream::FillCallback fill,
        platform::Error* error)>;

    static constexpr std::uint32_t kBufferFrames = 512;
    static constexpr StreamRequest kFallbackStream{48000, 800};

    // 44100 Hz, 1 channel, outputVolume 1, then activateAudioSession().
    QVAudioControl();
    // The same, with streams from `streamMaker` instead of the sound server's
    // default output.
    explicit QVAudioControl(StreamMaker streamMaker);
    ~QVAudioControl();
    QVAudioControl(const QVAudioControl&) = delete;
    QVAudioControl& operator=(const QVAudioControl&) = delete;

    // Made on first use.
    static QVAudioControl& defaultControl();
    static StreamMaker defaultStreamMaker();

    // Builds the output once; later changes of rate or channels do not
    // rebuild it. Always true.
    bool activateAudioSession();
    // Makes the stream, stopped: at `samplingRate` with a buffer of 512
    // frames, or, when the server refuses that, at 48000 Hz with 800 frames.
    // The output stays silent when the server refuses both. Always true.
    bool setupAudio();

    // Starts the output when it is built and not playing; answers playing().
    bool play();
    // Mutes at once and stops the output 10 ms later on the main queue
    // (unless it plays again by then), then unmutes.
    void pause();
    // The output volume: the item's volume, applied after the level is taken.
    void setVolume(float volume);

    double samplingRate() const { return m_samplingRate; }
    void setSamplingRate(double rate) { m_samplingRate = rate; }
    std::uint32_t numOutputChannels() const { return m_numOutputChannels; }
    void setNumOutputChannels(std::uint32_t channels) { m_numOutputChannels = channels; }
    // Of the stream's format, once built.
    std::uint32_t numBytesPerSample() const { return m_numBytesPerSample; }
    // Stored only.
    float outputVolume() const { return m_outputVolume; }
    void setOutputVolume(float volume) { m_outputVolume = volume; }
    bool playing() const { return m_output->playing; }
    bool activated() const { return m_activated; }

    void setOutputBlock(OutputBlock block);

    // The render step on `frames` frames into `out` (numOutputChannels()
    // interleaved floats); also what the stream's fill runs. While playing
    // with a block set, the block's samples go to `out` at the volumes; else
    // `out` is left as it was. Posts the levels of `out` before the volumes.
    // Answers 0.
    int renderFrames(std::uint32_t frames, float* out);

    // How long sound written now takes to be heard (for keeping pictures and
    // sound in step); nothing without a running stream.
    std::optional<double> latencySeconds() const;

private:
    // What the delayed end of a pause reaches: it may outlive the control.
    struct Output
    {
        // Shared so that no lock of ours is held while the stream is called.
        platform::Guarded<std::shared_ptr<platform::audio::PlaybackStream>> stream;
        std::atomic<bool> playing{false};
        std::atomic<float> inputGain{1};
    };

    void fillStream(void* data, std::size_t bytes);
    void render(std::uint32_t frames, std::uint32_t channels, float* out);
    static void postLevels(const float* samples, std::uint32_t frames, std::uint32_t channels);

    const StreamMaker m_streamMaker;
    const std::shared_ptr<Output> m_output = std::make_shared<Output>();
    platform::Guarded<std::shared_ptr<const OutputBlock>> m_outputBlock;
    std::atomic<double> m_samplingRate{44100};
    std::atomic<std::uint32_t> m_numOutputChannels{1};
    std::atomic<std::uint32_t> m_numBytesPerSample{2};
    std::atomic<float> m_outputVolume{1};
    std::atomic<float> m_outputGain{1};
    std::atomic<bool> m_activated{false};
};

} // namespace engine
