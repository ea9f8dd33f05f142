#pragma once

#include "engine/decode/QVAudioGraphicFilter.h"

#include "platform/foundation/Guarded.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The engine's audio-effect processor: a ten-band graphic equaliser, noise
// suppression (webrtc-audio-processing, one suppressor per channel slot) and
// a voice shift (a pitch change through SoundTouch). It knows nothing of
// sources: callers read a source's effect settings and drive it.
//
// Thread-safe: every call holds the instance's lock, so callers that share
// defaultManager() (preview playback, export) take turns. Filter and
// suppressor state still carries over from one caller to the next, which is
// why the player's taps make instances of their own.
class QVAudioEffectManager
{
public:
    static constexpr int kBandCount = 10;
    static constexpr int kSuppressorSlots = 16;
    using Gains = std::array<float, kBandCount>;
    // Band centres in Hz, 31 Hz to 16 kHz.
    static constexpr std::array<std::int32_t, kBandCount> kCentreFrequencies = {
        31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

    // 44100 Hz, SoundTouch ready for one channel; no band exists yet.
    QVAudioEffectManager();
    ~QVAudioEffectManager();
    QVAudioEffectManager(const QVAudioEffectManager&) = delete;
    QVAudioEffectManager& operator=(const QVAudioEffectManager&) = delete;

    // The instance shared by preview playback and export.
    static QVAudioEffectManager& defaultManager();

    // The suppressor's frame length for n samples per channel: the largest
    // divisor of n from 32 to 1000, else 80.
    static std::size_t denoiseFrameLength(std::uint64_t samplesPerChannel);

    std::int32_t sampleRate() const;
    // Passes the rate to SoundTouch and recomputes the centre angle of every band.
    void setSampleRate(std::int32_t sampleRate);
    // The equaliser's state slot (0 or 1).
    std::int32_t channels() const;
    void setChannels(std::int32_t channels);
    std::int32_t peakEffectType() const;
    // The ten gains preset `type` (0-11) sets; none for any other number.
    static std::optional<Gains> presetGains(std::int32_t type);
    // Presets 0-11 set the ten gains; any other number only is stored.
    void setPeakEffectType(std::int32_t type);
    // Stores the ten gains (dB) in band order, and nothing else.
    void selectCoefientsWithS31Gain(float s31Gain, float s62gain, float s125Gain, float s250Gain,
                                    float s500Gain, float s1kGain, float s2kGain, float s4kGain,
                                    float s8kGain, float s16kGain);
    Gains gains() const;
    float s31Gain() const { return gains()[0]; }
    float s62Gain() const { return gains()[1]; }
    float s125Gain() const { return gains()[2]; }
    float s250Gain() const { return gains()[3]; }
    float s500Gain() const { return gains()[4]; }
    float s1kGain() const { return gains()[5]; }
    float s2kGain() const { return gains()[6]; }
    float s4kGain() const { return gains()[7]; }
    float s8kGain() const { return gains()[8]; }
    float s16kGain() const { return gains()[9]; }
    std::int32_t tones() const;
    // Sets SoundTouch's pitch to that many semitones.
    void setTones(std::int32_t tones);
    bool isExportUseSafeArea() const;
    void setIsExportUseSafeArea(bool use);
    float safeAreaCoffein() const;
    void setSafeAreaCoffein(float factor);
    std::int64_t effectType() const;

    // Copies of the bands; empty before initTenEqFilter().
    std::optional<QVAudioGraphicFilter> peakS31() const { return band(0); }
    std::optional<QVAudioGraphicFilter> peakS62() const { return band(1); }
    std::optional<QVAudioGraphicFilter> peakS125() const { return band(2); }
    std::optional<QVAudioGraphicFilter> peakS250() const { return band(3); }
    std::optional<QVAudioGraphicFilter> peakS500() const { return band(4); }
    std::optional<QVAudioGraphicFilter> peakS1K() const { return band(5); }
    std::optional<QVAudioGraphicFilter> peakS2K() const { return band(6); }
    std::optional<QVAudioGraphicFilter> peakS4K() const { return band(7); }
    std::optional<QVAudioGraphicFilter> peakS8K() const { return band(8); }
    std::optional<QVAudioGraphicFilter> peakS16K() const { return band(9); }

    // True until the ten bands exist.
    bool shouldInitEqFilter() const;
    // Makes the ten bands afresh and resets the gains to preset 0.
    void initTenEqFilter();
    // One sample through the ten bands in series (unchanged before the bands exist).
    float doTenBandProcess(float sample);

    // Puts the samples into SoundTouch and takes up to as many out; the rest
    // of the block is zero (SoundTouch's start-up latency).
    std::vector<std::int16_t> applyVoiceShiftWithData(const std::int16_t* data, std::size_t numOfFrames);

    // Noise suppression in place on `bufferSize` interleaved samples of
    // `channels` channels (1-16), one suppressor per channel slot. A slot keeps
    // the frame length it was made with. Answers false, the buffer unchanged,
    // when a suppressor cannot be made or the strength is not 0-3.
    bool webrtcDenoiseProcessWithAudioBuffer(std::int16_t* buffer, std::uint64_t bufferSize, int strength,
                                             int channels = 1);
    // The same on one channel's samples with the suppressor of slot `channel`
    // (0-15), which is replaced when the block asks for another frame length.
    bool webrtcDenoiseProcessOnChannel(std::int16_t* buffer, std::uint64_t bufferSize, int strength,
                                       int channel);

private:
    struct State;

    std::optional<QVAudioGraphicFilter> band(int index) const;

    std::unique_ptr<platform::Guarded<State>> m_state;
};

} // namespace engine
