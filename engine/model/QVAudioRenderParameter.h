#pragma once

#include <QVariantMap>

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

// The saved audio-effect settings of one source: the ten-band equaliser, the
// voice shift and the noise suppression, on or off, with their values. It
// processes nothing; playback and export read it. Its keys lie flat in the
// source's parameter file beside those of the other parameter records.
//
// Main-thread model object, not thread-safe.
class QVAudioRenderParameter
{
public:
    static inline const QString kEnableEQFilterKey = QStringLiteral("enableEQFilter");
    static inline const QString kEnableDenoiseKey = QStringLiteral("enableDenoise");
    static inline const QString kEnablePitchShiftKey = QStringLiteral("enablePitchShift");
    static inline const QString kShiftDegreeKey = QStringLiteral("shiftDegree");
    static inline const QString kDenoiseLevelKey = QStringLiteral("denoiseLevel");
    static inline const QString kAudioPeakEffectTypeKey = QStringLiteral("audioPeakEffectType");
    // The band gain keys, 31 Hz to 16 kHz.
    static const std::array<QString, 10> kGainKeys;
    // The equaliser preset that means "the gains are the user's own".
    static constexpr std::int32_t kEQEffectCustom = 11;

    QVAudioRenderParameter() = default;
    // A missing key reads as off or 0.
    explicit QVAudioRenderParameter(const QVariantMap& info);
    static std::shared_ptr<QVAudioRenderParameter> defaultAudioRenderParameter();

    QVariantMap parameterInfo() const;
    std::shared_ptr<QVAudioRenderParameter> copy() const;

    bool enableEQFilter() const { return m_enableEQFilter; }
    void setEnableEQFilter(bool enable) { m_enableEQFilter = enable; }
    float s31Gain() const { return m_gains[0]; }
    void setS31Gain(float gain) { m_gains[0] = gain; }
    float s62Gain() const { return m_gains[1]; }
    void setS62Gain(float gain) { m_gains[1] = gain; }
    float s125Gain() const { return m_gains[2]; }
    void setS125Gain(float gain) { m_gains[2] = gain; }
    float s250Gain() const { return m_gains[3]; }
    void setS250Gain(float gain) { m_gains[3] = gain; }
    float s500Gain() const { return m_gains[4]; }
    void setS500Gain(float gain) { m_gains[4] = gain; }
    float s1KGain() const { return m_gains[5]; }
    void setS1KGain(float gain) { m_gains[5] = gain; }
    float s2KGain() const { return m_gains[6]; }
    void setS2KGain(float gain) { m_gains[6] = gain; }
    float s4KGain() const { return m_gains[7]; }
    void setS4KGain(float gain) { m_gains[7] = gain; }
    float s8KGain() const { return m_gains[8]; }
    void setS8KGain(float gain) { m_gains[8] = gain; }
    float s16KGain() const { return m_gains[9]; }
    void setS16KGain(float gain) { m_gains[9] = gain; }
    // The ten gains in band order, for code that walks the bands.
    const std::array<float, 10>& gains() const { return m_gains; }

    bool enablePitchShift() const { return m_enablePitchShift; }
    void setEnablePitchShift(bool enable) { m_enablePitchShift = enable; }
    float shiftDegree() const { return m_shiftDegree; }
    void setShiftDegree(float semitones) { m_shiftDegree = semitones; }
    bool enableDenoise() const { return m_enableDenoise; }
    void setEnableDenoise(bool enable) { m_enableDenoise = enable; }
    std::int32_t denoiseLevel() const { return m_denoiseLevel; }
    void setDenoiseLevel(std::int32_t level) { m_denoiseLevel = level; }
    std::int32_t audioPeakEffectType() const { return m_audioPeakEffectType; }
    void setAudioPeakEffectType(std::int32_t type) { m_audioPeakEffectType = type; }

private:
    bool m_enableEQFilter = false;
    std::array<float, 10> m_gains{};
    bool m_enablePitchShift = false;
    float m_shiftDegree = 0;
    bool m_enableDenoise = false;
    std::int32_t m_denoiseLevel = 0;
    std::int32_t m_audioPeakEffectType = 0;
};

} // namespace engine
