#pragma once

#include "engine/decode/QVAudioFrame.h"
#include "engine/model/QVSource.h"

#include <QList>

#include <memory>

namespace engine {

class ExportSourceStates;
class QVAudioEffectManager;
struct ExportSettings;

// A source's sound effects on the blocks an export reads from it: the
// volume (key frames included) read on the clip's timeline, where speed
// segments also move the block; then voice shift, equaliser and noise
// suppression as the source's audio render parameter switches them on, each
// with the source's own processor for this export. Samples that a gain, the
// safe-area factor or an equaliser boost takes past the 16-bit range stop at
// its limits. Runs on the export queue.
class ExportSoundEffects
{
public:
    ExportSoundEffects(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states);

    void processAudioVolume(const QList<QVAudioFramePtr>& frames, const QVSourcePtr& source);
    // The whole chain on one block, in place.
    void setAudioVolume(QVAudioFrame& frame, const QVSourcePtr& source);
    void processEQFilter(QVAudioFrame& frame, const QVSourcePtr& source);
    void processDenoise(QVAudioFrame& frame, const QVSourcePtr& source);

private:
    QVAudioEffectManager& effectsOf(const QVSourcePtr& source);

    std::shared_ptr<const ExportSettings> m_settings;
    ExportSourceStates& m_states;
};

} // namespace engine
