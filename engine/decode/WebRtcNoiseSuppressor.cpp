#include "engine/decode/WebRtcNoiseSuppressor.h"

#include "engine/decode/SoundSamples.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace engine {

std::unique_ptr<WebRtcNoiseSuppressor> WebRtcNoiseSuppressor::create(int sampleRate, std::size_t frameLength)
{
    if (sampleRate <= 0)
        return nullptr;
    std::unique_ptr<webrtc::AudioProcessing> processing(webrtc::AudioProcessing::Create());
    using Layout = webrtc::AudioProcessing::ChannelLayout;
    if (!processing
        || processing->Initialize(sampleRate, sampleRate, sampleRate, Layout::kMono, Layout::kMono, Layout::kMono)
               != webrtc::AudioProcessing::kNoError
        || processing->noise_suppression()->Enable(true) != webrtc::AudioProcessing::kNoError)
        return nullptr;
    return std::unique_ptr<WebRtcNoiseSuppressor>(
        new WebRtcNoiseSuppressor(std::move(processing), sampleRate, frameLength));
}

WebRtcNoiseSuppressor::WebRtcNoiseSuppressor(std::unique_ptr<webrtc::AudioProcessing> processing, int sampleRate,
                                             std::size_t frameLength)
    : m_processing(std::move(processing))
    , m_sampleRate(sampleRate)
    , m_frameLength(frameLength)
    , m_chunkLength(std::size_t(sampleRate / (1000 / webrtc::AudioProcessing::kChunkSizeMs)))
    , m_output(m_chunkLength, 0.0f)
    , m_chunk(m_chunkLength)
{
}

WebRtcNoiseSuppressor::~WebRtcNoiseSuppressor() = default;

bool WebRtcNoiseSuppressor::setPolicy(int policy)
{
    using Level = webrtc::NoiseSuppression::Level;
    if (policy < Level::kLow || policy > Level::kVeryHigh)
        return false;
    return m_processing->noise_suppression()->set_level(Level(policy)) == webrtc::AudioProcessing::kNoError;
}

void WebRtcNoiseSuppressor::processFrame(std::int16_t* frame, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        m_input.push_back(float(frame[i]) / 32768.0f);
    const webrtc::StreamConfig config(m_sampleRate, 1);
    while (m_input.size() >= m_chunkLength) {
        std::copy_n(m_input.begin(), m_chunkLength, m_chunk.begin());
        m_input.erase(m_input.begin(), m_input.begin() + std::ptrdiff_t(m_chunkLength));
        float* channel = m_chunk.data();
        // A chunk the library fails on goes out as it came in.
        m_processing->ProcessStream(&channel, config, config, &channel);
        m_output.insert(m_output.end(), m_chunk.begin(), m_chunk.end());
    }
    // The output always holds at least one chunk before this take, so a whole frame is there.
    for (std::size_t i = 0; i < length; ++i) {
        frame[i] = sampleFromProcessorFloat(m_output.front());
        m_output.pop_front();
    }
}

} // namespace engine
