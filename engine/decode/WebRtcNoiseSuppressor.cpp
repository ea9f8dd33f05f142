#include "engine/decode/WebRtcNoiseSuppressor.h"

#include "engine/decode/SoundSamples.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace engine {

std::unique_ptr<WebRtcNoiseSuppressor> WebRtcNoiseSuppressor::create(int sampleRate, std::size_t frameLength)
{
    if (sampleRate <= 0 || frameLength == 0)
        return nullptr;
    std::unique_ptr<webrtc::AudioProcessing> processing(webrtc::AudioProcessing::Create());
    using Layout = webrtc::AudioProcessing::ChannelLayout;
    if (!processing ||
        processing->Initialize(sampleRate, sampleRate, sampleRate, Layout::kMono, Layout::kMono,
                               Layout::kMono) != webrtc::AudioProcessing::kNoError ||
        processing->noise_suppression()->Enable(true) != webrtc::AudioProcessing::kNoError)
        return nullptr;
    return std::unique_ptr<WebRtcNoiseSuppressor>(
        new WebRtcNoiseSuppressor(std::move(processing), sampleRate, frameLength));
}

std::size_t WebRtcNoiseSuppressor::chunkLength(int sampleRate)
{
    return std::size_t(sampleRate / (1000 / webrtc::AudioProcessing::kChunkSizeMs));
}

WebRtcNoiseSuppressor::WebRtcNoiseSuppressor(std::unique_ptr<webrtc::AudioProcessing> processing,
                                             int sampleRate, std::size_t frameLength)
    : m_processing(std::move(processing)), m_sampleRate(sampleRate), m_frameLength(frameLength),
      m_chunks(chunkLength(sampleRate), frameLength), m_chunk(chunkLength(sampleRate))
{}

WebRtcNoiseSuppressor::~WebRtcNoiseSuppressor() = default;

bool WebRtcNoiseSuppressor::setPolicy(int policy)
{
    using Level = webrtc::NoiseSuppression::Level;
    if (policy < Level::kLow || policy > Level::kVeryHigh)
        return false;
    return m_processing->noise_suppression()->set_level(Level(policy)) == webrtc::AudioProcessing::kNoError;
}

void WebRtcNoiseSuppressor::processFrame(std::int16_t* frame)
{
    m_chunks.pass(frame, m_frameLength, [this](std::int16_t* chunk) { processChunk(chunk); });
}

void WebRtcNoiseSuppressor::processChunk(std::int16_t* chunk)
{
    samplesToProcessorFloats(chunk, m_chunk.size(), m_chunk.data());
    const webrtc::StreamConfig config(m_sampleRate, 1);
    float* channel = m_chunk.data();
    // A chunk the library fails on goes out as it came in.
    if (m_processing->ProcessStream(&channel, config, config, &channel) == webrtc::AudioProcessing::kNoError)
        processorFloatsToSamples(m_chunk.data(), m_chunk.size(), chunk);
}

} // namespace engine
