#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace webrtc {
class AudioProcessing;
}

namespace engine {

// The noise suppression of webrtc-audio-processing on one mono stream, fed
// frames of any length. The library works on its own 10 ms chunks, so a FIFO
// regroups the frames: the output runs exactly one chunk (10 ms) late,
// starting with that much silence.
//
// Owned by one effect processor slot; not thread-safe.
class WebRtcNoiseSuppressor
{
public:
    // Null when the library refuses the rate.
    static std::unique_ptr<WebRtcNoiseSuppressor> create(int sampleRate, std::size_t frameLength);
    ~WebRtcNoiseSuppressor();

    // The frame length the suppressor was made for; its owner replaces it
    // when another length is asked for.
    std::size_t frameLength() const { return m_frameLength; }
    // The library's aggressiveness, 0 (low) to 3 (very high); other numbers are refused.
    bool setPolicy(int policy);
    // Suppresses noise in one frame of `length` samples, in place.
    void processFrame(std::int16_t* frame, std::size_t length);

private:
    WebRtcNoiseSuppressor(std::unique_ptr<webrtc::AudioProcessing> processing, int sampleRate,
                          std::size_t frameLength);

    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    int m_sampleRate = 0;
    std::size_t m_frameLength = 0;
    std::size_t m_chunkLength = 0;
    std::deque<float> m_input;
    std::deque<float> m_output;
    std::vector<float> m_chunk;
};

} // namespace engine
