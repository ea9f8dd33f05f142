#pragma once

#include "engine/decode/FixedBlockStream.h"

#include "platform/foundation/Guarded.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine {

class QVAudioEffectManager;

// Noise suppression for a sound stream that the sound server asks for in
// blocks of any length. The effect processor builds each channel's
// suppressor once, for the frame length of its first call, and leaves what
// does not fill a frame unprocessed; so the blocks are regrouped into frames
// of one fixed length (the suppressor's own chunk, which it takes without a
// delay of its own) and every sample is suppressed. The stream comes back
// one frame (less a sample) late, silence first.
//
// Thread-safe: the sound output's thread passes sound through while a seek
// on another thread may reset it.
class StreamDenoiser
{
public:
    StreamDenoiser();
    ~StreamDenoiser();
    StreamDenoiser(const StreamDenoiser&) = delete;
    StreamDenoiser& operator=(const StreamDenoiser&) = delete;

    // Suppresses noise at `strength` in `count` samples of `channels`
    // interleaved channels, in place, with the suppressors of `effects`
    // (always the same one). A strength the suppressor refuses lets the
    // stream through unchanged, late all the same.
    void process(QVAudioEffectManager& effects, std::int16_t* samples, std::size_t count, int channels,
                 int strength);
    // Forgets the sound under way, so that sound from elsewhere (after a
    // seek, or once suppression is switched off) does not follow on from it.
    void reset();

private:
    struct State
    {
        std::optional<FixedBlockStream> frames;
        int channels = 0;
    };

    platform::Guarded<State> m_state;
};

} // namespace engine
