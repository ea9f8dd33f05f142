#include "engine/decode/StreamDenoiser.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/WebRtcNoiseSuppressor.h"

namespace engine {

StreamDenoiser::StreamDenoiser() = default;
StreamDenoiser::~StreamDenoiser() = default;

void StreamDenoiser::process(QVAudioEffectManager& effects, std::int16_t* samples, std::size_t count,
                             int channels, int strength)
{
    if (channels < 1)
        return;
    m_state.with([&](State& state) {
        if (!state.frames || state.channels != channels) {
            const std::size_t frameLength = WebRtcNoiseSuppressor::chunkLength(effects.sampleRate());
            state.frames.emplace(frameLength * std::size_t(channels), 1);
            state.channels = channels;
        }
        state.frames->pass(samples, count, [&](std::int16_t* frame) {
            effects.webrtcDenoiseProcessWithAudioBuffer(frame, state.frames->blockLength(), strength,
                                                        channels);
        });
    });
}

void StreamDenoiser::reset()
{
    m_state.with([](State& state) { state.frames.reset(); });
}

} // namespace engine
