#include "engine/export/ExportSourceStates.h"

#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVPlayerItem.h"

namespace engine {

ExportSourceState& ExportSourceStates::stateOf(const QVSource* source)
{
    std::lock_guard lock(m_mutex);
    return m_states[source];
}

std::shared_ptr<QVAssetDecode> ExportSourceStates::particleMovieOf(const QVSource* source) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_states.find(source);
    return found == m_states.end() ? nullptr : found->second.assetDecode;
}

void ExportSourceStates::releaseAll()
{
    std::map<const QVSource*, ExportSourceState> released;
    {
        std::lock_guard lock(m_mutex);
        released.swap(m_states);
    }
}

} // namespace engine
