#pragma once

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAudioFrame.h"
#include "engine/export/ExportSoundEffects.h"
#include "engine/model/QVSource.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ExportSourceStates;
class ExportWriter;
struct ExportSettings;

// The sound of an export: every heard clip and overlay sound in the mixer,
// its effects applied, mixed block by block into the writer. The sound is
// 16-bit mono at the settings' rate in blocks of audioFrameLength samples,
// cut at the range start. Everything runs on the export queue.
class ExportSoundMix
{
public:
    ExportSoundMix(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states);
    ExportSoundMix(const ExportSoundMix&) = delete;
    ExportSoundMix& operator=(const ExportSoundMix&) = delete;

    AudioMerge& merge() { return m_merge; }
    ExportSoundEffects& effects() { return m_effects; }
    // Where the blocks go; none writes nothing.
    void setWriter(ExportWriter* writer) { m_writer = writer; }
    // The sound ends here (seconds from the range start).
    void setDuration(double seconds) { m_duration = seconds; }
    double duration() const { return m_duration; }

    // A video clip's track in the mixer (made once per source), and its place
    // among the mixed sources when its reader was just made and it is heard
    // (not muted, not rewound, not a GIF).
    void mixClipSound(const QVSourcePtr& source, bool madeReader);
    // An overlay sound's reader (made on first need) and its read-ahead into
    // the mixer.
    void readAnnotationAudio(const QVSourcePtr& source);
    // The video sources whose readers feed the mixer.
    const QList<QVSourcePtr>& mergeSources() const { return m_mergeSources; }

    // Tops up the mixer from the mixed video sources (not on a muted track,
    // sound not split off), 0.2 s a read while fewer than 200 blocks wait; a
    // source whose reader has stopped leaves the mixed sources. Then lets go
    // the readers the mix has drained (doMergeSourceAryWithTime at the
    // mixer's place on the timeline).
    void encodeAudio();
    // Every video clip that ended before `time` (seconds on the project's
    // timeline) and whose reader has read all its sound lets that reader go
    // and leaves the mixed sources: nothing of it is still to be mixed or
    // shown. A reader with sound still to give is kept.
    void doMergeSourceAryWithTime(double time);
    // One step of sound: the mixer's next blocks, mixed (silence when there
    // are none), to the writer stamped with the time the block starts.
    // Nothing for a GIF, without an audio codec, or once the mixer has passed
    // the duration.
    void mergeAudioData();
    // Tops up the mixer and writes its next block; false when the mixer did
    // not move on.
    bool writeNextSoundBlock();
    // The plain average of the blocks, at least audioFrameLength samples.
    std::vector<std::int16_t> mergeAudioFrames(const QList<QVAudioFramePtr>& blocks) const;

private:
    std::shared_ptr<const ExportSettings> m_settings;
    ExportSourceStates& m_states;
    ExportSoundEffects m_effects;
    AudioMerge m_merge;
    ExportWriter* m_writer = nullptr;
    double m_duration = 0;
    QList<QVSourcePtr> m_mergeSources;
};

} // namespace engine
