#include "engine/export/ExportSoundEffects.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/SpeedCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace export_sound_effects {

// Gains, the safe-area factor and equaliser boosts can take a sample beyond
// the 16-bit range: it stops at the limit instead of wrapping round to the
// opposite sign.
std::int16_t saturatedSample(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    return std::int16_t(std::clamp(truncated, double(std::numeric_limits<std::int16_t>::min()),
                                   double(std::numeric_limits<std::int16_t>::max())));
}

std::int16_t* samplesOf(QVAudioFrame& frame)
{
    return static_cast<std::int16_t*>(frame.data());
}

bool hasSamples(const QVAudioFrame& frame)
{
    return frame.data() && frame.dataLength() > 0;
}

const QVAudioRenderParameter* renderParameterOf(const QVSourcePtr& source)
{
    const QVSourceParameterPtr& parameter = source->parameter();
    return parameter ? parameter->audioRenderParameter().get() : nullptr;
}

} // namespace export_sound_effects

ExportSoundEffects::ExportSoundEffects(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states)
    : m_settings(std::move(settings))
    , m_states(states)
{
}

// Made on first use at the export's rate. Its equaliser bands exist from the
// start, and it takes the safe-area setting of the engine's shared
// processor, where the user's choice lives.
QVAudioEffectManager& ExportSoundEffects::effectsOf(const QVSourcePtr& source)
{
    std::shared_ptr<QVAudioEffectManager>& effects = m_states.stateOf(source.get()).audioEffects;
    if (!effects) {
        effects = std::make_shared<QVAudioEffectManager>();
        if (m_settings->sampleRate > 0)
            effects->setSampleRate(m_settings->sampleRate);
        effects->initTenEqFilter();
        const QVAudioEffectManager& shared = QVAudioEffectManager::defaultManager();
        effects->setIsExportUseSafeArea(shared.isExportUseSafeArea());
        effects->setSafeAreaCoffein(shared.safeAreaCoffein());
    }
    return *effects;
}

void ExportSoundEffects::processAudioVolume(const QList<QVAudioFramePtr>& frames, const QVSourcePtr& source)
{
    for (const QVAudioFramePtr& frame : frames) {
        if (frame)
            setAudioVolume(*frame, source);
    }
}

void ExportSoundEffects::setAudioVolume(QVAudioFrame& frame, const QVSourcePtr& source)
{
    namespace es = export_sound_effects;
    if (!source)
        return;
    // The frame's place on the clip's own timeline: its time in the media
    // after the trim point, mapped through the speed curve when there is one.
    // The key frames count on that timeline, as the preview reads them.
    const double mediaTime = frame.position() - source->trimLocation();
    double clipTime = mediaTime;
    const QVSourceParameterPtr& parameter = source->parameter();
    const QVKeyFramesParameterPtr keyFrames = parameter ? parameter->keyFramesParameter() : nullptr;
    if (keyFrames && !keyFrames->speedArray().isEmpty()) {
        clipTime = SpeedCurve::playTimeForVideoTime(keyFrames->speedArray(), mediaTime);
        frame.setPosition(clipTime);
    }

    if (es::hasSamples(frame)) {
        const double gain = KeyValuesModel::fetchKeyValue(source, QVKeyFramesParameter::Volume, clipTime);
        if (gain != 1.0) {
            std::int16_t* samples = es::samplesOf(frame);
            std::transform(samples, samples + frame.dataLength(), samples, [gain](std::int16_t value) {
                return es::saturatedSample(double(value) * gain);
            });
        }
    }

    const QVAudioRenderParameter* effects = es::renderParameterOf(source);
    if (!effects || !es::hasSamples(frame))
        return;
    if (effects->enablePitchShift()) {
        QVAudioEffectManager& manager = effectsOf(source);
        manager.setTones(std::int32_t(effects->shiftDegree()));
        const std::vector<std::int16_t> shifted =
            manager.applyVoiceShiftWithData(es::samplesOf(frame), size_t(frame.dataLength()));
        std::copy(shifted.begin(), shifted.end(), es::samplesOf(frame));
    }
    if (effects->enableEQFilter())
        processEQFilter(frame, source);
    if (effects->enableDenoise())
        processDenoise(frame, source);
}

void ExportSoundEffects::processEQFilter(QVAudioFrame& frame, const QVSourcePtr& source)
{
    namespace es = export_sound_effects;
    const QVAudioRenderParameter* parameter = source ? es::renderParameterOf(source) : nullptr;
    if (!parameter || !es::hasSamples(frame))
        return;
    QVAudioEffectManager& manager = effectsOf(source);
    if (manager.shouldInitEqFilter())
        manager.initTenEqFilter();
    manager.selectCoefientsWithS31Gain(parameter->s31Gain(), parameter->s62Gain(), parameter->s125Gain(),
                                       parameter->s250Gain(), parameter->s500Gain(), parameter->s1KGain(),
                                       parameter->s2KGain(), parameter->s4KGain(), parameter->s8KGain(),
                                       parameter->s16KGain());
    const bool useSafeArea = manager.isExportUseSafeArea();
    const double safeArea = manager.safeAreaCoffein();
    std::int16_t* samples = es::samplesOf(frame);
    for (std::int32_t i = 0; i < frame.dataLength(); ++i) {
        double value = samples[i];
        if (useSafeArea)
            value = es::saturatedSample(value * safeArea);
        const float filtered = manager.doTenBandProcess(float(value / 32768.0));
        samples[i] = es::saturatedSample(double(filtered) * 32767.0);
    }
}

void ExportSoundEffects::processDenoise(QVAudioFrame& frame, const QVSourcePtr& source)
{
    namespace es = export_sound_effects;
    const QVAudioRenderParameter* parameter = source ? es::renderParameterOf(source) : nullptr;
    if (!parameter || !es::hasSamples(frame))
        return;
    QVAudioEffectManager& manager = effectsOf(source);
    std::int16_t* samples = es::samplesOf(frame);
    std::vector<std::int16_t> buffer(samples, samples + frame.dataLength());
    // A refused strength leaves the sound as it was.
    const int strength = parameter->denoiseLevel();
    if (manager.webrtcDenoiseProcessWithAudioBuffer(buffer.data(), buffer.size(), strength, 1))
        std::copy(buffer.begin(), buffer.end(), samples);
}

} // namespace engine
