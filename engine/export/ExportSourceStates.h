#pragma once

#include "engine/decode/QVFrame.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <variant>

namespace engine {

class QVAssetDecode;
class QVAudioEffectManager;
class QVAVPlayer;
class QVPlayerItem;
class QVSource;
class QVSourceAnimationContentView;

// What serves one source during an export. Kept by the export, keyed by the
// source, so the project model stays free of export state.
struct ExportSourceState
{
    using Reader = std::variant<std::monostate, std::shared_ptr<QVAssetDecode>, std::shared_ptr<QVPlayerItem>,
                                std::shared_ptr<QVAVPlayer>>;
    // The source's decoder (video and audio sources).
    Reader exportObj;
    // The animated view of an image or text overlay.
    std::shared_ptr<QVSourceAnimationContentView> animationView;
    // Still pictures kept for blend transitions on the OpenGL path.
    QVFramePtr firstFrame;
    QVFramePtr tailFrame;
    // The decoder of the clip's particle movie and the movie's file.
    std::shared_ptr<QVAssetDecode> assetDecode;
    QString assetDecodePath;
    // The source's own voice-shift, equaliser and noise-suppression state.
    std::shared_ptr<QVAudioEffectManager> audioEffects;
    // The source has its track in this export's sound mixer (its trackId).
    bool hasMixerTrack = false;
    // An overlay sound's reader was made; it is not made a second time.
    bool madeAudioReader = false;
};

// The export states of the sources of one export, made on first use and
// released together at the end of the export or on cancel. The look-ups are
// thread-safe; a state itself belongs to the export queue, except the
// particle movie, which the compute path's clip chains read through
// particleMovieOf.
class ExportSourceStates
{
public:
    ExportSourceStates() = default;
    ExportSourceStates(const ExportSourceStates&) = delete;
    ExportSourceStates& operator=(const ExportSourceStates&) = delete;

    ExportSourceState& stateOf(const QVSource* source);
    std::shared_ptr<QVAssetDecode> particleMovieOf(const QVSource* source) const;
    // Lets every state go; the decoders close outside the lock.
    void releaseAll();

private:
    mutable std::mutex m_mutex;
    std::map<const QVSource*, ExportSourceState> m_states;
};

} // namespace engine
