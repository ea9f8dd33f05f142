#include "engine/decode/QVAudioEffectManager.h"

#include "engine/decode/SoundSamples.h"
#include "engine/decode/WebRtcNoiseSuppressor.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>

namespace engine {

namespace {

using EffectGains = QVAudioEffectManager::Gains;

// The equaliser presets 0-11, gains in band order.
constexpr std::array<EffectGains, 12> kEqualiserPresetGains = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {3.5f, 2, 0, -3, -6, -6, -3, 0, 1, 2.5f},
    {7, 6, 3, 0, -0.5f, -4, -6.5f, -6, -0.5f, 0},
    {3, 6, 8, 3, -2, 0, 4, 7, 9, 10},
    {0, 0, 0, 0, 0, 0, -6, -6, -6, -8},
    {0, 0, 1, 4, 4, 4, 0, 1, 3, 3},
    {5, 4, 2, 0, -2, 0, 3, 6, 7, 8},
    {6, 5, 0, -5, -4, 0, 6, 8, 8, 7},
    {7, 4, -4, 7, -2, 1, 5, 7, 9, 9},
    {5, 4.5f, 2.5f, -5.5f, 0.5f, 0.5f, -5.5f, 3, 7.5f, 4.5f},
    {-2, -1, -1, 0, 3, 4, 3, 0, 0, 1},
    {2, 5, 8, 2, 0, 0, 5, -3, -2, -8},
}};

constexpr std::int32_t kEffectManagerSampleRate = 44100;
constexpr int kSoundTouchStartPitch = -12;
constexpr std::int64_t kEffectManagerEffectType = 4;

struct DenoiseSlot
{
    std::unique_ptr<WebRtcNoiseSuppressor> suppressor;
    std::vector<std::int16_t> frame;
};

// Runs the slot's suppressor over whole frames of one channel of an
// interleaved buffer; a last part shorter than a frame stays as it is.
void denoiseChannelFrames(DenoiseSlot& slot, std::int16_t* buffer, std::uint64_t samplesPerChannel,
                          int channels, int channel, std::size_t frameLength)
{
    if (slot.frame.size() < frameLength)
        slot.frame.resize(frameLength);
    const auto stride = std::uint64_t(channels);
    for (std::uint64_t start = 0; samplesPerChannel - start >= frameLength; start += frameLength) {
        std::int16_t* first = buffer + start * stride + std::uint64_t(channel);
        for (std::size_t i = 0; i < frameLength; ++i)
            slot.frame[i] = first[i * stride];
        slot.suppressor->processFrame(slot.frame.data());
        for (std::size_t i = 0; i < frameLength; ++i)
            first[i * stride] = slot.frame[i];
    }
}

} // namespace

struct QVAudioEffectManager::State
{
    std::int32_t sampleRate = kEffectManagerSampleRate;
    std::int32_t channels = 1;
    std::int32_t peakEffectType = 0;
    Gains gains{};
    std::int32_t tones = 0;
    bool isExportUseSafeArea = false;
    float safeAreaCoffein = 0.1f;
    std::int64_t effectType = kEffectManagerEffectType;
    std::vector<QVAudioGraphicFilter> bands;
    std::unique_ptr<soundtouch::SoundTouch> soundTouch;
    std::array<DenoiseSlot, kSuppressorSlots> denoiseSlots;

    void applyPreset(std::int32_t type)
    {
        peakEffectType = type;
        if (const auto preset = presetGains(type))
            gains = *preset;
    }
};

QVAudioEffectManager::QVAudioEffectManager() : m_state(std::make_unique<platform::Guarded<State>>())
{
    m_state->with([](State& state) {
        state.soundTouch = std::make_unique<soundtouch::SoundTouch>();
        state.soundTouch->setSampleRate(uint(state.sampleRate));
        state.soundTouch->setChannels(1);
        state.soundTouch->setPitchSemiTones(kSoundTouchStartPitch);
    });
}

QVAudioEffectManager::~QVAudioEffectManager() = default;

QVAudioEffectManager& QVAudioEffectManager::defaultManager()
{
    static QVAudioEffectManager shared;
    return shared;
}

std::size_t QVAudioEffectManager::denoiseFrameLength(std::uint64_t samplesPerChannel)
{
    constexpr std::uint64_t kShortest = 32, kLongest = 1000, kFallback = 80;
    for (std::uint64_t length = std::min(kLongest, samplesPerChannel); length >= kShortest; --length) {
        if (samplesPerChannel % length == 0)
            return std::size_t(length);
    }
    return std::size_t(kFallback);
}

std::int32_t QVAudioEffectManager::sampleRate() const
{
    return m_state->with([](const State& state) { return state.sampleRate; });
}

void QVAudioEffectManager::setSampleRate(std::int32_t sampleRate)
{
    m_state->with([&](State& state) {
        state.sampleRate = sampleRate;
        if (state.soundTouch)
            state.soundTouch->setSampleRate(uint(sampleRate));
        for (QVAudioGraphicFilter& filter : state.bands)
            filter.setSampleRate(float(sampleRate));
    });
}

std::int32_t QVAudioEffectManager::channels() const
{
    return m_state->with([](const State& state) { return state.channels; });
}

void QVAudioEffectManager::setChannels(std::int32_t channels)
{
    m_state->with([&](State& state) { state.channels = channels; });
}

std::int32_t QVAudioEffectManager::peakEffectType() const
{
    return m_state->with([](const State& state) { return state.peakEffectType; });
}

std::optional<QVAudioEffectManager::Gains> QVAudioEffectManager::presetGains(std::int32_t type)
{
    if (type < 0 || std::size_t(type) >= kEqualiserPresetGains.size())
        return std::nullopt;
    return kEqualiserPresetGains[std::size_t(type)];
}

void QVAudioEffectManager::setPeakEffectType(std::int32_t type)
{
    m_state->with([&](State& state) { state.applyPreset(type); });
}

void QVAudioEffectManager::selectCoefientsWithS31Gain(float s31Gain, float s62gain, float s125Gain,
                                                      float s250Gain, float s500Gain, float s1kGain,
                                                      float s2kGain, float s4kGain, float s8kGain,
                                                      float s16kGain)
{
    m_state->with([&](State& state) {
        state.gains = {s31Gain, s62gain, s125Gain, s250Gain, s500Gain,
                       s1kGain, s2kGain, s4kGain,  s8kGain,  s16kGain};
    });
}

QVAudioEffectManager::Gains QVAudioEffectManager::gains() const
{
    return m_state->with([](const State& state) { return state.gains; });
}

std::int32_t QVAudioEffectManager::tones() const
{
    return m_state->with([](const State& state) { return state.tones; });
}

void QVAudioEffectManager::setTones(std::int32_t tones)
{
    m_state->with([&](State& state) {
        state.tones = tones;
        state.soundTouch->setPitchSemiTones(tones);
    });
}

bool QVAudioEffectManager::isExportUseSafeArea() const
{
    return m_state->with([](const State& state) { return state.isExportUseSafeArea; });
}

void QVAudioEffectManager::setIsExportUseSafeArea(bool use)
{
    m_state->with([&](State& state) { state.isExportUseSafeArea = use; });
}

float QVAudioEffectManager::safeAreaCoffein() const
{
    return m_state->with([](const State& state) { return state.safeAreaCoffein; });
}

void QVAudioEffectManager::setSafeAreaCoffein(float factor)
{
    m_state->with([&](State& state) { state.safeAreaCoffein = factor; });
}

std::int64_t QVAudioEffectManager::effectType() const
{
    return m_state->with([](const State& state) { return state.effectType; });
}

std::optional<QVAudioGraphicFilter> QVAudioEffectManager::band(int index) const
{
    return m_state->with([&](const State& state) -> std::optional<QVAudioGraphicFilter> {
        if (std::size_t(index) >= state.bands.size())
            return std::nullopt;
        return state.bands[std::size_t(index)];
    });
}

bool QVAudioEffectManager::shouldInitEqFilter() const
{
    return m_state->with([](const State& state) { return state.bands.size() != kCentreFrequencies.size(); });
}

void QVAudioEffectManager::initTenEqFilter()
{
    m_state->with([](State& state) {
        state.applyPreset(0);
        state.channels = 1;
        state.isExportUseSafeArea = false;
        state.safeAreaCoffein = 0.1f;
        state.bands.clear();
        for (std::int32_t frequency : kCentreFrequencies)
            state.bands.emplace_back(frequency, float(state.sampleRate));
    });
}

float QVAudioEffectManager::doTenBandProcess(float sample)
{
    return m_state->with([&](State& state) {
        const int slot = std::clamp(state.channels, 0, QVAudioGraphicFilter::kSlots - 1);
        for (std::size_t i = 0; i < state.bands.size(); ++i)
            sample = state.bands[i].process(sample, state.gains[i], slot);
        return sample;
    });
}

std::vector<std::int16_t> QVAudioEffectManager::applyVoiceShiftWithData(const std::int16_t* data,
                                                                        std::size_t numOfFrames)
{
    std::vector<std::int16_t> shifted(numOfFrames, 0);
    std::vector<float> values(numOfFrames);
    samplesToProcessorFloats(data, numOfFrames, values.data());
    m_state->with([&](State& state) {
        state.soundTouch->putSamples(values.data(), uint(numOfFrames));
        const uint received = state.soundTouch->receiveSamples(values.data(), uint(numOfFrames));
        processorFloatsToSamples(values.data(), received, shifted.data());
    });
    return shifted;
}

bool QVAudioEffectManager::webrtcDenoiseProcessWithAudioBuffer(std::int16_t* buffer, std::uint64_t bufferSize,
                                                               int strength, int channels)
{
    if (channels < 1 || channels > kSuppressorSlots)
        return false;
    const std::uint64_t samplesPerChannel = bufferSize / std::uint64_t(channels);
    return m_state->with([&](State& state) {
        for (int slot = 0; slot < channels; ++slot) {
            DenoiseSlot& denoise = state.denoiseSlots[std::size_t(slot)];
            if (!denoise.suppressor) {
                denoise.suppressor =
                    WebRtcNoiseSuppressor::create(state.sampleRate, denoiseFrameLength(samplesPerChannel));
                if (!denoise.suppressor)
                    return false;
            }
            if (!denoise.suppressor->setPolicy(strength))
                return false;
        }
        const std::size_t frameLength = state.denoiseSlots[0].suppressor->frameLength();
        for (int slot = 0; slot < channels; ++slot)
            denoiseChannelFrames(state.denoiseSlots[std::size_t(slot)], buffer, samplesPerChannel, channels,
                                 slot, frameLength);
        return true;
    });
}

bool QVAudioEffectManager::webrtcDenoiseProcessOnChannel(std::int16_t* buffer, std::uint64_t bufferSize,
                                                         int strength, int channel)
{
    if (channel < 0 || channel >= kSuppressorSlots)
        return false;
    const std::size_t frameLength = denoiseFrameLength(bufferSize);
    return m_state->with([&](State& state) {
        DenoiseSlot& denoise = state.denoiseSlots[std::size_t(channel)];
        if (!denoise.suppressor || denoise.suppressor->frameLength() != frameLength) {
            denoise.suppressor = WebRtcNoiseSuppressor::create(state.sampleRate, frameLength);
            if (!denoise.suppressor)
                return false;
        }
        if (!denoise.suppressor->setPolicy(strength))
            return false;
        denoiseChannelFrames(denoise, buffer, bufferSize, 1, 0, frameLength);
        return true;
    });
}

} // namespace engine
