#include "engine/export/QVExport.h"

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/export/QVQuickSingleFileConvert.h"
#include "engine/export/VideoEncode.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SpeedCurve.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/AssetReader.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

Q_LOGGING_CATEGORY(lcExportAudio, "vd.engine.export.audio", QtInfoMsg)

namespace engine {

namespace export_audio {

// A video source's mixer cache is topped up only below this many blocks, and
// each top-up reads this much sound, so decoding stays just ahead of mixing.
constexpr std::int64_t kMostCachedBlocks = 200;
constexpr float kRefillSeconds = 0.2f;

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

void releaseFetchedBlocks(const QList<QVAudioFramePtr>& blocks)
{
    for (const QVAudioFramePtr& block : blocks) {
        if (block && !block->isAutoRelease()) {
            std::free(block->data());
            block->setData(nullptr);
        }
    }
}

// The source's own effect processor for this export, made on first use at
// the export's rate. Its equaliser bands exist from the start, and it takes
// the safe-area setting of the engine's shared processor, where the user's
// choice lives.
QVAudioEffectManager& effectsOf(QVExport& exporter, const QVSourcePtr& source)
{
    std::shared_ptr<QVAudioEffectManager>& effects = exporter.stateOf(source.get()).audioEffects;
    if (!effects) {
        effects = std::make_shared<QVAudioEffectManager>();
        if (exporter.decodeSampleRate() > 0)
            effects->setSampleRate(exporter.decodeSampleRate());
        effects->initTenEqFilter();
        const QVAudioEffectManager& shared = QVAudioEffectManager::defaultManager();
        effects->setIsExportUseSafeArea(shared.isExportUseSafeArea());
        effects->setSafeAreaCoffein(shared.safeAreaCoffein());
    }
    return *effects;
}

const QVAudioRenderParameter* renderParameterOf(const QVSourcePtr& source)
{
    const QVSourceParameterPtr& parameter = source->parameter();
    return parameter ? parameter->audioRenderParameter().get() : nullptr;
}

// A video source whose track is muted, or whose sound has been split off into
// an audio source of its own, adds nothing to the mix.
bool contributesSound(const QVSource& source, const QVProject* project)
{
    if (project) {
        const QVTrackItemPtr track = project->trackAtIndex(source.trackIndex());
        if (track && track->isMute())
            return false;
    }
    if (source.sourceType() == QVSource::VideoSource) {
        const auto* video = dynamic_cast<const QVVideoSource*>(&source);
        if (video && video->isSeparateAudio())
            return false;
    }
    return true;
}

// The next stretch of a video source's sound, and whether its reader has
// stopped; a source without a reader of sound gives nothing and goes on.
struct SoundRead
{
    QList<QVAudioFramePtr> frames;
    bool stopped = false;
};

SoundRead readSound(const QVExportSourceState::Reader& reader)
{
    SoundRead read;
    if (const auto* decode = std::get_if<std::shared_ptr<QVAssetDecode>>(&reader); decode && *decode) {
        read.stopped = (*decode)->isStopDecode();
        if (!read.stopped)
            read.frames = (*decode)->readNextAudioWithMaxTime(kRefillSeconds);
    } else if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&reader); item && *item) {
        read.stopped = (*item)->isStopDecode();
        if (!read.stopped)
            read.frames = (*item)->readNextAudioWithMaxTime(kRefillSeconds);
    }
    return read;
}

} // namespace export_audio

void QVExport::mergeAudioData(AudioMerge& merge)
{
    if (m_isExportGif || merge.location() > m_exportDuration)
        return;
    // The block stands for the stretch that starts where the mixer stood
    // before the fetch; stamping it with the end of that stretch would put
    // every sound one block behind its picture.
    const double blockStart = merge.location();
    const QList<QVAudioFramePtr> blocks = merge.fetchNextFrameAudioDatas();
    if (!m_hasNoAudioCodec) {
        const size_t silence = size_t(std::max(m_audioFrameLength, 0));
        std::vector<std::int16_t> mix =
            blocks.isEmpty() ? std::vector<std::int16_t>(silence, 0) : mergeAudioFrames(blocks);
        if (!mix.empty()) {
            if (m_assetWrite)
                m_assetWrite->addAuioData(mix.data(), int(mix.size()), float(blockStart));
            else if (m_videoEncode)
                m_videoEncode->addAudioSamples(mix.data(), int(mix.size()), m_decodeSampleRate, 1,
                                               float(blockStart));
        }
    }
    export_audio::releaseFetchedBlocks(blocks);
}

std::vector<std::int16_t> QVExport::mergeAudioFrames(const QList<QVAudioFramePtr>& blocks) const
{
    std::vector<std::pair<const std::int16_t*, int>> samples;
    samples.reserve(size_t(blocks.size()));
    for (const QVAudioFramePtr& block : blocks) {
        if (block)
            samples.emplace_back(static_cast<const std::int16_t*>(block->data()), block->dataLength());
    }
    return QVQuickSingleFileConvert::mergeAudioData(samples, m_audioFrameLength);
}

void QVExport::encodeAudio(AudioMerge& merge)
{
    const QList<QVSourcePtr> sources = m_mergeSourceAry;
    for (const QVSourcePtr& source : sources) {
        if (!source || !export_audio::contributesSound(*source, m_project.get()))
            continue;
        if (merge.cacheAudioDataNumberWithId(source->trackId()) >= export_audio::kMostCachedBlocks)
            continue;
        const export_audio::SoundRead read = export_audio::readSound(stateOf(source.get()).exportObj);
        if (read.stopped) {
            m_mergeSourceAry.removeAll(source);
            continue;
        }
        if (read.frames.isEmpty())
            continue;
        for (const QVAudioFramePtr& frame : read.frames) {
            if (!frame)
                continue;
            if (export_audio::hasSamples(*frame))
                qCDebug(lcExportAudio) << "有音频数据";
            setAudioVolume(*frame, source);
        }
        merge.addAudioDatas(read.frames, source->trackId());
    }
}

void QVExport::processAudioVolume(const QList<QVAudioFramePtr>& frames, const QVSourcePtr& source)
{
    for (const QVAudioFramePtr& frame : frames) {
        if (frame)
            setAudioVolume(*frame, source);
    }
}

void QVExport::setAudioVolume(QVAudioFrame& frame, const QVSourcePtr& source)
{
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

    if (export_audio::hasSamples(frame)) {
        const double gain = KeyValuesModel::fetchKeyValue(source, QVKeyFramesParameter::Volume, clipTime);
        if (gain != 1.0) {
            std::int16_t* samples = export_audio::samplesOf(frame);
            std::transform(samples, samples + frame.dataLength(), samples, [gain](std::int16_t value) {
                return export_audio::saturatedSample(double(value) * gain);
            });
        }
    }

    const QVAudioRenderParameter* effects = export_audio::renderParameterOf(source);
    if (!effects || !export_audio::hasSamples(frame))
        return;
    if (effects->enablePitchShift()) {
        QVAudioEffectManager& manager = export_audio::effectsOf(*this, source);
        manager.setTones(std::int32_t(effects->shiftDegree()));
        const std::vector<std::int16_t> shifted =
            manager.applyVoiceShiftWithData(export_audio::samplesOf(frame), size_t(frame.dataLength()));
        std::copy(shifted.begin(), shifted.end(), export_audio::samplesOf(frame));
    }
    if (effects->enableEQFilter())
        processEQFilter(frame, source);
    if (effects->enableDenoise())
        processDenoise(frame, source);
}

void QVExport::processEQFilter(QVAudioFrame& frame, const QVSourcePtr& source)
{
    const QVAudioRenderParameter* parameter = source ? export_audio::renderParameterOf(source) : nullptr;
    if (!parameter || !export_audio::hasSamples(frame))
        return;
    QVAudioEffectManager& manager = export_audio::effectsOf(*this, source);
    if (manager.shouldInitEqFilter())
        manager.initTenEqFilter();
    manager.selectCoefientsWithS31Gain(parameter->s31Gain(), parameter->s62Gain(), parameter->s125Gain(),
                                       parameter->s250Gain(), parameter->s500Gain(), parameter->s1KGain(),
                                       parameter->s2KGain(), parameter->s4KGain(), parameter->s8KGain(),
                                       parameter->s16KGain());
    const bool useSafeArea = manager.isExportUseSafeArea();
    const double safeArea = manager.safeAreaCoffein();
    std::int16_t* samples = export_audio::samplesOf(frame);
    for (std::int32_t i = 0; i < frame.dataLength(); ++i) {
        double value = samples[i];
        if (useSafeArea)
            value = export_audio::saturatedSample(value * safeArea);
        const float filtered = manager.doTenBandProcess(float(value / 32768.0));
        samples[i] = export_audio::saturatedSample(double(filtered) * 32767.0);
    }
}

void QVExport::processDenoise(QVAudioFrame& frame, const QVSourcePtr& source)
{
    const QVAudioRenderParameter* parameter = source ? export_audio::renderParameterOf(source) : nullptr;
    if (!parameter || !export_audio::hasSamples(frame))
        return;
    QVAudioEffectManager& manager = export_audio::effectsOf(*this, source);
    std::int16_t* samples = export_audio::samplesOf(frame);
    std::vector<std::int16_t> buffer(samples, samples + frame.dataLength());
    // A refused strength leaves the sound as it was.
    const int strength = parameter->denoiseLevel();
    if (manager.webrtcDenoiseProcessWithAudioBuffer(buffer.data(), buffer.size(), strength, 1))
        std::copy(buffer.begin(), buffer.end(), samples);
}

void QVExport::separationAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                            ProgressHandler progress, CompletedHandler complete)
{
    const auto finish = [complete](std::optional<platform::Error> error) {
        if (complete)
            platform::Dispatch::main()->async([complete, error] { complete(!error, error); });
    };
    const auto writerError = [](const QString& text) {
        return platform::Error::make(kWriterErrorDomain, 0,
                                     text.isEmpty() ? QStringLiteral("Unknown error") : text);
    };

    // The probe names what is wrong with the input in the transcoder's words.
    VideoEncode probe;
    probe.audioOnly = true;
    const QString probeError = probe.probeInput(inputPath, VideoEncode::ProbeMode::SkipKeyFrames);
    const FileEncodeInfo info = probe.encodeInfo();
    probe.close();
    if (!probeError.isEmpty()) {
        finish(writerError(probeError));
        return;
    }
    platform::Error readerError;
    std::unique_ptr<platform::media::AssetReader> reader =
        platform::media::AssetReader::open(inputPath, &readerError);
    const std::optional<platform::media::MediaTrackInfo> track = reader ? reader->audioTrack() : std::nullopt;
    if (!reader || !track) {
        finish(writerError(reader ? QStringLiteral("The file holds no sound") : readerError.message()));
        return;
    }
    const int sampleRate =
        track->sampleRate > 0 ? track->sampleRate : (info.sampleRate > 0 ? info.sampleRate : 44100);
    if (!reader->addAudioOutput(sampleRate) || !reader->startReading()) {
        finish(writerError(reader->error().message()));
        return;
    }

    m_videoEncode = std::make_shared<VideoEncode>();
    m_videoEncode->audioOnly = true;
    if (!m_videoEncode->openOutput(outputPath, QString(), 0, QStringLiteral("Linear PCM"), sampleRate, 0, 0,
                                   0, QStringLiteral("Mono"), 0)) {
        finish(writerError(m_videoEncode->lastError()));
        return;
    }

    // The transcoder takes whole blocks of its frame size; the rest of the
    // sound goes out as one short block at the end.
    const int blockLength = std::max(m_videoEncode->audioFrameSize(), 1);
    const double duration = reader->duration();
    std::vector<std::int16_t> pending;
    std::int64_t blocksWritten = 0;
    float reported = 0;
    const auto writeBlock = [&](const std::int16_t* samples, int length) {
        const double start = double(blocksWritten) * blockLength / sampleRate;
        // A short block is stamped so that it follows the last one.
        const double stamp = length == blockLength ? start : double(blocksWritten) * length / sampleRate;
        m_videoEncode->addAudioSamples(samples, length, sampleRate, 1, float(stamp));
        ++blocksWritten;
        // Reports in steps of a hundredth, not one per block.
        const double reached = start + double(length) / sampleRate;
        const auto done = duration > 0 ? float(std::min(1.0, reached / duration)) : 0.0f;
        if (progress && done - reported >= 0.01f) {
            reported = done;
            platform::Dispatch::main()->async([progress, done] { progress(done, 0); });
        }
    };
    while (std::optional<platform::media::AssetReaderAudioSample> sample = reader->copyNextAudioSample()) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(sample->samples.constData());
        pending.insert(pending.end(), samples, samples + sample->sampleCount());
        size_t used = 0;
        for (; pending.size() - used >= size_t(blockLength); used += size_t(blockLength))
            writeBlock(pending.data() + used, blockLength);
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
    }
    if (reader->status() == platform::media::AssetReader::Status::Failed) {
        m_videoEncode->cancel();
        m_videoEncode->close();
        QFile::remove(outputPath);
        finish(writerError(reader->error().message()));
        return;
    }
    if (!pending.empty())
        writeBlock(pending.data(), int(pending.size()));
    if (!m_videoEncode->finish()) {
        QFile::remove(outputPath);
        finish(writerError(m_videoEncode->lastError()));
        return;
    }
    // The file's stated length may run past its sound; the end is the end.
    if (progress)
        platform::Dispatch::main()->async([progress] { progress(1, 0); });
    finish(std::nullopt);
}

} // namespace engine
