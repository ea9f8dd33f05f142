#include "app/airplay/AirSoundSegments.h"

#include "app/airplay/AirRecordingRules.h"
#include "app/airplay/ZTRecorder.h"
#include "app/editor/AudioMixManager.h"
#include "platform/foundation/Dispatch.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace app {

AirSoundSegments::AirSoundSegments(QString audioBasePath, Timeline timeline)
    : m_baseAPath(std::move(audioBasePath)), m_timeline(std::move(timeline))
{
}

AirSoundSegments::~AirSoundSegments()
{
    // A segment left open is completed, so its file is a whole WAV file.
    m_state.with([](State& state) {
        if (state.audioRecorder)
            state.audioRecorder->stopRecord();
    });
}

void AirSoundSegments::startAudioRecord(double timelineSeconds, const std::optional<AirSoundFormat>& format)
{
    if (!format)
        return;
    m_state.with([&](State& state) {
        if (state.audioRecorder)
            return;
        state.startDuration = timelineSeconds;
        state.sampleRate = format->sampleRate;
        state.frameBytes = int(format->channels * (format->bitsPerChannel / 8));
        state.writtenBytes = 0;
        state.earliestBegin.reset();
        state.audioRecorder = ZTRecorder::initWithAudioPath(
            AirRecordingRules::segmentPath(m_baseAPath, state.audioFiles.size()), format->sampleRate,
            format->channels, format->bitsPerChannel);
    });
}

void AirSoundSegments::stopAudioRecord(double timelineSeconds)
{
    m_state.with([&](State& state) {
        if (!state.audioRecorder)
            return;
        state.audioRecorder->stopRecord();
        // Sound sent only after the segment opened starts where it was sent;
        // sound sent before is cut off at the opening, in whole frames.
        const double earliest = state.earliestBegin.value_or(state.startDuration);
        const double begin = std::max(state.startDuration, earliest);
        const double skipped =
            state.sampleRate > 0
                ? std::floor(std::max(0.0, state.startDuration - earliest) * state.sampleRate) / state.sampleRate
                : 0.0;
        state.audioFiles.append({state.audioRecorder->audioPath(), begin, std::max(begin, timelineSeconds), skipped});
        state.audioRecorder.reset();
    });
}

void AirSoundSegments::setPaused(bool paused)
{
    m_state.with([paused](State& state) { state.paused = paused; });
}

bool AirSoundSegments::isRecordingSegment() const
{
    return m_state.with([](const State& state) { return bool(state.audioRecorder); });
}

void AirSoundSegments::appendPacket(const QByteArray& pcm, double arrivedAt)
{
    m_state.with([&](State& state) {
        if (!state.audioRecorder || state.paused)
            return;
        if (state.sampleRate > 0 && state.frameBytes > 0) {
            const double written = double(state.writtenBytes / state.frameBytes) / state.sampleRate;
            const double sentBy = m_timeline(arrivedAt) - written;
            state.earliestBegin = std::min(sentBy, state.earliestBegin.value_or(sentBy));
        }
        state.audioRecorder->appendData(pcm);
        state.writtenBytes += pcm.size();
    });
}

QList<SoundSegment> AirSoundSegments::audioFiles() const
{
    return m_state.with([](const State& state) { return state.audioFiles; });
}

void AirSoundSegments::combineAudioFiles(const QList<SoundSegment>& segments, MergeComplention complention)
{
    if (segments.isEmpty()) {
        if (complention)
            complention(QString(), std::nullopt);
        return;
    }
    platform::Dispatch::global()->async([segments, complention = std::move(complention)] {
        auto mixer = AudioMixManager::initWithAudioPath(AirRecordingRules::mergedPath(segments.first().path));
        for (const SoundSegment& segment : segments) {
            if (!segment.path.isEmpty() && QFileInfo::exists(segment.path))
                mixer->addAudioTrackWithFile(segment.path, segment.beginDuration,
                                             segment.endDuration - segment.beginDuration, segment.skippedSeconds);
        }
        mixer->exportWithBlock(
            [complention](const QString& path, const std::optional<platform::Error>& error) {
                if (complention)
                    complention(path, error);
            });
    });
}

void AirSoundSegments::removeFiles(const QList<SoundSegment>& segments)
{
    for (const SoundSegment& segment : segments) {
        if (!segment.path.isEmpty())
            QFile::remove(segment.path);
    }
}

} // namespace app
