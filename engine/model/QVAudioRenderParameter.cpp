#include "engine/model/QVAudioRenderParameter.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

const std::array<QString, 10> QVAudioRenderParameter::kGainKeys = {
    QStringLiteral("s31Gain"),  QStringLiteral("s62Gain"),  QStringLiteral("s125Gain"),
    QStringLiteral("s250Gain"), QStringLiteral("s500Gain"), QStringLiteral("s1KGain"),
    QStringLiteral("s2KGain"),  QStringLiteral("s4KGain"),  QStringLiteral("s8KGain"),
    QStringLiteral("s16KGain"),
};

QVAudioRenderParameter::QVAudioRenderParameter(const QVariantMap& info)
    : m_enableEQFilter(platform::storedBool(info.value(kEnableEQFilterKey))),
      m_enablePitchShift(platform::storedBool(info.value(kEnablePitchShiftKey))),
      m_shiftDegree(platform::storedFloat(info.value(kShiftDegreeKey))),
      m_enableDenoise(platform::storedBool(info.value(kEnableDenoiseKey))),
      m_denoiseLevel(std::int32_t(platform::storedInteger(info.value(kDenoiseLevelKey)))),
      m_audioPeakEffectType(std::int32_t(platform::storedInteger(info.value(kAudioPeakEffectTypeKey))))
{
    for (std::size_t band = 0; band < kGainKeys.size(); ++band)
        m_gains[band] = platform::storedFloat(info.value(kGainKeys[band]));
}

std::shared_ptr<QVAudioRenderParameter> QVAudioRenderParameter::defaultAudioRenderParameter()
{
    return std::make_shared<QVAudioRenderParameter>();
}

QVariantMap QVAudioRenderParameter::parameterInfo() const
{
    QVariantMap info{
        {kEnableEQFilterKey, m_enableEQFilter},
        {kEnableDenoiseKey, m_enableDenoise},
        {kEnablePitchShiftKey, m_enablePitchShift},
        {kShiftDegreeKey, m_shiftDegree},
        {kDenoiseLevelKey, m_denoiseLevel},
        {kAudioPeakEffectTypeKey, qulonglong(std::uint32_t(m_audioPeakEffectType))},
    };
    for (std::size_t band = 0; band < kGainKeys.size(); ++band)
        info.insert(kGainKeys[band], m_gains[band]);
    return info;
}

std::shared_ptr<QVAudioRenderParameter> QVAudioRenderParameter::copy() const
{
    return std::make_shared<QVAudioRenderParameter>(*this);
}

} // namespace engine
