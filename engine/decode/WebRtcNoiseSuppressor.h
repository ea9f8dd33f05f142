#pragma once

#include "engine/decode/FixedBlockStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace webrtc {
class AudioProcessing;
}

namespace engine {

// The noise suppression of webrtc-audio-processing on one mono stream, fed
// frames of one length. The library works on its own 10 ms chunks, so the
// frames are regrouped into chunks: the output runs late by what a frame
// can leave waiting for the rest of a chunk (silence first), and not at all
// for frames of whole chunks.
//
// Owned by one effect processor slot; not thread-safe.
class WebRtcNoiseSuppressor
{
public:
    // Null when the library refuses the rate.
    static std::unique_ptr<WebRtcNoiseSuppressor> create(int sampleRate, std::size_t frameLength);
    ~WebRtcNoiseSuppressor();

    // The samples of the library's chunk at that rate.
    static std::size_t chunkLength(int sampleRate);

    // The frame length the suppressor was made for; its owner replaces it
    // when another length is asked for.
    std::size_t frameLength() const { return m_frameLength; }
    // How many samples late the output runs.
    std::size_t delay() const { return m_chunks.delay(); }
    // The library's aggressiveness, 0 (low) to 3 (very high); other numbers are refused.
    bool setPolicy(int policy);
    // Suppresses noise in one frame of frameLength() samples, in place.
    void processFrame(std::int16_t* frame);

private:
    WebRtcNoiseSuppressor(std::unique_ptr<webrtc::AudioProcessing> processing, int sampleRate,
                          std::size_t frameLength);

    void processChunk(std::int16_t* chunk);

    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    int m_sampleRate = 0;
    std::size_t m_frameLength = 0;
    FixedBlockStream m_chunks;
    std::vector<float> m_chunk;
};

} // namespace engine
