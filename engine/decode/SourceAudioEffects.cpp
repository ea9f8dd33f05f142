#include "engine/decode/SourceAudioEffects.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/StreamDenoiser.h"

#include "engine/model/QVAudioRenderParameter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

double sixteenBitFactor(SourceAudioEffects::SampleScale scale)
{
    return scale == SourceAudioEffects::SampleScale::FullRange ? 32767.5 : 32767.0;
}

std::vector<std::int16_t> sixteenBitSamples(const float* samples, std::size_t count,
                                            SourceAudioEffects::SampleScale scale)
{
    std::vector<std::int16_t> converted(count);
    std::transform(samples, samples + count, converted.begin(),
                   [scale](float sample) { return SourceAudioEffects::sixteenBitSample(sample, scale); });
    return converted;
}

void replaceWithSixteenBitSamples(const std::vector<std::int16_t>& processed, float* samples)
{
    std::transform(processed.begin(), processed.end(), samples,
                   [](std::int16_t value) { return float(value) / 32768.0f; });
}

void runSourceVoiceShift(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter,
                         float* samples, std::size_t count)
{
    const std::vector<std::int16_t> converted =
        sixteenBitSamples(samples, count, SourceAudioEffects::SampleScale::FullRange);
    effects.setTones(std::int32_t(parameter.shiftDegree()));
    replaceWithSixteenBitSamples(effects.applyVoiceShiftWithData(converted.data(), count), samples);
}

void runSourceEqualiser(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter,
                        float* samples, std::size_t count)
{
    if (effects.shouldInitEqFilter())
        effects.initTenEqFilter();
    if (parameter.audioPeakEffectType() == QVAudioRenderParameter::kEQEffectCustom) {
        const auto& g = parameter.gains();
        effects.selectCoefientsWithS31Gain(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9]);
    } else {
        effects.setPeakEffectType(parameter.audioPeakEffectType());
    }
    std::transform(samples, samples + count, samples,
                   [&](float value) { return effects.doTenBandProcess(value); });
}

void runSourceDenoise(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter, float* samples,
                      std::size_t count, int slot, SourceAudioEffects::SampleScale scale)
{
    std::vector<std::int16_t> converted = sixteenBitSamples(samples, count, scale);
    // A refused strength leaves the samples as converted.
    effects.webrtcDenoiseProcessOnChannel(converted.data(), count, parameter.denoiseLevel(), slot);
    replaceWithSixteenBitSamples(converted, samples);
}

void runSourceVoiceShiftAndEqualiser(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter,
                                     float* samples, std::size_t count)
{
    if (parameter.enablePitchShift())
        runSourceVoiceShift(effects, parameter, samples, count);
    if (parameter.enableEQFilter())
        runSourceEqualiser(effects, parameter, samples, count);
}

} // namespace

std::int16_t SourceAudioEffects::sixteenBitSample(float sample, SampleScale scale)
{
    // Below -1, and a sample that is not a number, give the lowest value.
    if (!(sample >= -1.0f))
        return -32768;
    return std::int16_t(std::trunc((double(std::min(sample, 1.0f)) + 1.0) * sixteenBitFactor(scale)) -
                        32768.0);
}

void SourceAudioEffects::process(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter,
                                 float* samples, std::size_t count, int denoiseSlot, SampleScale denoiseScale)
{
    runSourceVoiceShiftAndEqualiser(effects, parameter, samples, count);
    if (parameter.enableDenoise())
        runSourceDenoise(effects, parameter, samples, count, denoiseSlot, denoiseScale);
}

void SourceAudioEffects::processStream(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter,
                                       float* samples, std::size_t count, int channels,
                                       StreamDenoiser& denoiser)
{
    runSourceVoiceShiftAndEqualiser(effects, parameter, samples, count);
    if (!parameter.enableDenoise()) {
        denoiser.reset();
        return;
    }
    std::vector<std::int16_t> converted = sixteenBitSamples(samples, count, SampleScale::FullRange);
    denoiser.process(effects, converted.data(), count, channels, parameter.denoiseLevel());
    replaceWithSixteenBitSamples(converted, samples);
}

} // namespace engine
