#include "engine/export/ExportSoundMix.h"

#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportSourceTimes.h"
#include "engine/export/ExportWriter.h"
#include "engine/export/QVQuickSingleFileConvert.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoSource.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcExportAudio, "vd.engine.export.audio", QtInfoMsg)

namespace engine {

namespace export_sound {

// A video source's mixer cache is topped up only below this many blocks, and
// each top-up reads this much sound, so decoding stays just ahead of mixing.
constexpr std::int64_t kMostCachedBlocks = 200;
constexpr float kRefillSeconds = 0.2f;
// Overlay sound is read this far ahead each step, so the mixer never runs
// dry between two pictures.
constexpr float kAudioReadAhead = 0.2f;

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

// The next stretch of a source's sound, and whether its reader has stopped;
// a source without a reader of sound gives nothing and goes on.
struct SoundRead
{
    QList<QVAudioFramePtr> frames;
    bool stopped = false;
};

// True for a reader of sound that has read all it will give.
bool hasStopped(const ExportSourceState::Reader& reader)
{
    if (const auto* decode = std::get_if<std::shared_ptr<QVAssetDecode>>(&reader); decode && *decode)
        return (*decode)->isStopDecode();
    if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&reader); item && *item)
        return (*item)->isStopDecode();
    return false;
}

SoundRead readSound(const ExportSourceState::Reader& reader, float seconds)
{
    SoundRead read;
    read.stopped = hasStopped(reader);
    if (read.stopped)
        return read;
    if (const auto* decode = std::get_if<std::shared_ptr<QVAssetDecode>>(&reader); decode && *decode)
        read.frames = (*decode)->readNextAudioWithMaxTime(seconds);
    else if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&reader); item && *item)
        read.frames = (*item)->readNextAudioWithMaxTime(seconds);
    return read;
}

} // namespace export_sound

ExportSoundMix::ExportSoundMix(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states)
    : m_settings(std::move(settings))
    , m_states(states)
    , m_effects(m_settings, states)
    , m_duration(m_settings->rangeDuration)
{
    m_merge.setFrameSize(m_settings->audioFrameLength);
    if (m_settings->sampleRate > 0)
        m_merge.setSampleRate(m_settings->sampleRate);
    m_merge.setCropTime(m_settings->rangeStart);
}

void ExportSoundMix::mixClipSound(const QVSourcePtr& source, bool madeReader)
{
    namespace et = export_times;
    ExportSourceState& state = m_states.stateOf(source.get());
    // One mixer track per source and export: a clip whose decoder cannot be
    // made tries again every step, but must not pile up silent tracks.
    if (!state.hasMixerTrack) {
        source->setTrackId(m_merge.newTrackIdWithSource(source));
        state.hasMixerTrack = true;
    }
    if (madeReader && !et::isMuted(*source) && !et::isRewound(*source) && !m_settings->gif &&
        !m_mergeSources.contains(source))
        m_mergeSources.append(source);
}

void ExportSoundMix::readAnnotationAudio(const QVSourcePtr& source)
{
    namespace et = export_times;
    ExportSourceState& state = m_states.stateOf(source.get());
    // Made once: a reader the sound mix let go after the end is not opened
    // again from the start.
    if (!state.madeAudioReader) {
        const ExportSettings& settings = *m_settings;
        const double offset = et::sourceTimesAt(*source, settings.rangeStart, 0).offset;
        const float skip = float(offset * et::speedOf(*source));
        const float start = float(source->trimLocation()) + skip;
        const float end = float(source->trimLocation()) + et::mediaDurationOf(*source);
        const QVKeyFramesPointList speeds = et::speedListOf(*source);
        if (std::shared_ptr<QVAssetDecode> decoder = QVAssetDecode::initWithFilePath(
                source->filePath(), settings.sampleRate, settings.audioFrameLength)) {
            decoder->setSeekTime(start);
            decoder->setAudioLastPosition(end);
            decoder->setSpeeds(speeds);
            decoder->start();
            state.exportObj = decoder;
        } else if (auto item =
                       QVPlayerItem::create(source->filePath(), settings.sampleRate, settings.audioFrameLength)) {
            item->setTrimTime(float(source->trimLocation()));
            item->setSpeeds(speeds);
            item->syncSeekToTime(skip);
            item->setStopDecodeFrameTime(end);
            state.exportObj = item;
        }
        state.madeAudioReader = !std::holds_alternative<std::monostate>(state.exportObj);
    }
    // A sound that cannot be read yet still gets one track, not one per try.
    if (!state.hasMixerTrack) {
        source->setTrackId(m_merge.newTrackIdWithSource(source));
        state.hasMixerTrack = true;
    }
    const export_sound::SoundRead read = export_sound::readSound(state.exportObj, export_sound::kAudioReadAhead);
    if (read.frames.isEmpty())
        return;
    m_effects.processAudioVolume(read.frames, source);
    m_merge.addAudioDatas(read.frames, source->trackId());
}

void ExportSoundMix::encodeAudio()
{
    const QList<QVSourcePtr> sources = m_mergeSources;
    for (const QVSourcePtr& source : sources) {
        if (!source || !export_sound::contributesSound(*source, m_settings->project.get()))
            continue;
        if (m_merge.cacheAudioDataNumberWithId(source->trackId()) >= export_sound::kMostCachedBlocks)
            continue;
        const export_sound::SoundRead read =
            export_sound::readSound(m_states.stateOf(source.get()).exportObj, export_sound::kRefillSeconds);
        if (read.stopped) {
            m_mergeSources.removeAll(source);
            continue;
        }
        if (read.frames.isEmpty())
            continue;
        for (const QVAudioFramePtr& frame : read.frames) {
            if (!frame)
                continue;
            if (export_sound::hasSamples(*frame))
                qCDebug(lcExportAudio) << "有音频数据";
            m_effects.setAudioVolume(*frame, source);
        }
        m_merge.addAudioDatas(read.frames, source->trackId());
    }
    doMergeSourceAryWithTime(m_merge.cropTime() + m_merge.location());
}

void ExportSoundMix::doMergeSourceAryWithTime(double time)
{
    const QVProject* project = m_settings->project.get();
    if (!project)
        return;
    for (const QVSourcePtr& source : project->assetClips()) {
        if (!source || source->sourceType() != QVSource::VideoSource || !(source->endTime() < time))
            continue;
        ExportSourceState& state = m_states.stateOf(source.get());
        if (!export_sound::hasStopped(state.exportObj))
            continue;
        state.exportObj = std::monostate();
        m_mergeSources.removeAll(source);
    }
}

void ExportSoundMix::mergeAudioData()
{
    if (m_settings->gif || m_merge.location() > m_duration)
        return;
    // The block stands for the stretch that starts where the mixer stood
    // before the fetch; stamping it with the end of that stretch would put
    // every sound one block behind its picture.
    const double blockStart = m_merge.location();
    const QList<QVAudioFramePtr> blocks = m_merge.fetchNextFrameAudioDatas();
    if (!m_settings->noAudioCodec) {
        const size_t silence = size_t(std::max(m_settings->audioFrameLength, 0));
        std::vector<std::int16_t> mix =
            blocks.isEmpty() ? std::vector<std::int16_t>(silence, 0) : mergeAudioFrames(blocks);
        if (!mix.empty() && m_writer)
            m_writer->writeSound(mix.data(), int(mix.size()), float(blockStart));
    }
    export_sound::releaseFetchedBlocks(blocks);
}

bool ExportSoundMix::writeNextSoundBlock()
{
    if (!m_settings->noAudioCodec)
        encodeAudio();
    const double before = m_merge.location();
    mergeAudioData();
    return m_merge.location() > before;
}

std::vector<std::int16_t> ExportSoundMix::mergeAudioFrames(const QList<QVAudioFramePtr>& blocks) const
{
    std::vector<std::pair<const std::int16_t*, int>> samples;
    samples.reserve(size_t(blocks.size()));
    for (const QVAudioFramePtr& block : blocks) {
        if (block)
            samples.emplace_back(static_cast<const std::int16_t*>(block->data()), block->dataLength());
    }
    return QVQuickSingleFileConvert::mergeAudioData(samples, m_settings->audioFrameLength);
}

} // namespace engine
