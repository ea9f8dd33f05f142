#include "app/airplay/AirSoundSegments.h"

#include "app/airplay/AirRecordingRules.h"
#include "app/airplay/ZTRecorder.h"
#include "app/editor/AudioMixManager.h"
#include "platform/foundation/Dispatch.h"

#include <QFile>
#include <QFileInfo>

namespace app {

AirSoundSegments::AirSoundSegments(QString audioBasePath) : m_baseAPath(std::move(audioBasePath)) {}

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
        state.audioFiles.append({state.audioRecorder->audioPath(), state.startDuration, timelineSeconds});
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

void AirSoundSegments::appendPacket(const QByteArray& pcm)
{
    m_state.with([&](State& state) {
        if (state.audioRecorder && !state.paused)
            state.audioRecorder->appendData(pcm);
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
                mixer->addAudioTrackWithFile(segment.path, float(segment.beginDuration),
                                             float(segment.endDuration - segment.beginDuration));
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
