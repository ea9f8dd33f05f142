#pragma once

#include "engine/model/QVSource.h"

#include "platform/foundation/Guarded.h"
#include "platform/media/AudioMix.h"
#include "platform/media/MediaAsset.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class QVAudioEffectManager;
class QVAudioRenderParameter;

// The effect tap of a file played through the platform player. The tap keeps
// the sound of every channel in a ring, runs each block of 512 samples through
// the source's voice shift, ten-band equaliser and noise suppression (one
// effect processor per channel) and posts the level of every block as
// "DBDataNotification" on the sound thread.
//
// Owned through std::shared_ptr (the tap holds it weakly, and passes the sound
// unprocessed once the manager is released or gone). The tap runs on the sound
// thread; the other members may be called from any thread and wait for a
// running process call. The source's audio render parameters are read on the
// sound thread for every block, so a change of settings is heard at once. The
// source is held weakly (it owns the player item whose player wrapper owns
// this manager), its parameter record strongly: the record the source had
// when it was set.
class QVAVPlayerAudioEffectManager : public std::enable_shared_from_this<QVAVPlayerAudioEffectManager>
{
public:
    static inline const QString kDBDataNotification = QStringLiteral("DBDataNotification");
    static inline const QString kDbValueKey = QStringLiteral("dbvalue");
    static inline const QString kChannelKey = QStringLiteral("channel");
    static inline const QString kLeftChannel = QStringLiteral("left");
    static inline const QString kRightChannel = QStringLiteral("right");

    // Samples per ring (65536 bytes of floats) and per processed block.
    static constexpr std::uint64_t kRingSamples = 16384;
    static constexpr std::uint64_t kBlockSamples = 512;

    QVAVPlayerAudioEffectManager();
    ~QVAVPlayerAudioEffectManager();
    QVAVPlayerAudioEffectManager(const QVAVPlayerAudioEffectManager&) = delete;
    QVAVPlayerAudioEffectManager& operator=(const QVAVPlayerAudioEffectManager&) = delete;

    // A shared manager made on first use (the player wrapper makes its own).
    static std::shared_ptr<QVAVPlayerAudioEffectManager> defaultManager();

    // Every manager that made a mix and was not released more than a second
    // ago (a manager enters when it makes its first mix, as only then is it
    // shared). The list keeps them alive.
    static QList<std::shared_ptr<QVAVPlayerAudioEffectManager>> liveManagers();

    // The mix whose tap runs the effects; null for a track without sound.
    // Enters this manager into the list of live managers.
    platform::media::AudioMixPtr audioMixWithAssetTrack(const platform::media::MediaTrackInfo& track);

    // Grows the per-channel processors to `count` (never shrinks them).
    void createManagerArrayWithCount(std::uint64_t count);
    // Drops the rings and resets the positions; waits for a running process call.
    void clearCacheDatas();
    // Detaches the tap (the sound then passes unprocessed) and drops the mix;
    // the manager leaves the live list one second later on the main queue.
    void releaseEffectManager();

    QVSourcePtr source() const;
    void setSource(const QVSourcePtr& source);

    // Snapshots for observers and tests; taken under the process lock.
    std::vector<std::shared_ptr<QVAudioEffectManager>> effectManagerArr() const;
    std::vector<std::vector<float>> cacheDatas() const;
    std::uint64_t useIndex() const;
    std::uint64_t processIndex() const;
    std::uint64_t endIndex() const;

    // The tap's process step: asks `sourceAudio` for sound until `frames`
    // processed frames are ready and answers how many it delivered into
    // `channels` (0 when not enough sound came). Called by the mix's tap.
    int process(float* const* channels, int channelCount, int frames,
                const platform::media::SourceAudio& sourceAudio);

    // The 16-bit forms of a float sample that the voice shift and the noise
    // suppression take: -32768 below -1, else trunc((min(s, 1) + 1) * f) - 32768
    // with f = 32767.5 and 32767.0.
    static std::int16_t voiceShiftSample(float sample);
    static std::int16_t denoiseSample(float sample);

private:
    // Everything the tap touches, guarded by one lock that a process call
    // holds throughout, so clearing or releasing waits for it.
    struct TapState
    {
        bool released = false;
        platform::media::AudioMixPtr audioMix;
        std::weak_ptr<QVSource> source;
        QVSourceParameterPtr parameter;
        std::vector<std::shared_ptr<QVAudioEffectManager>> effectManagerArr;
        std::vector<std::vector<float>> cacheDatas;
        std::uint64_t useIndex = 0;
        std::uint64_t processIndex = 0;
        std::uint64_t endIndex = 0;
    };
    // The level of one processed block, posted once the lock is let go.
    struct BlockLevel
    {
        float dbValue = 0;
        std::size_t ring = 0;
    };

    static void growManagerArray(TapState& state, std::uint64_t count);
    static int processPiece(TapState& state, float* const* channels, int channelCount, int frames,
                            const platform::media::SourceAudio& sourceAudio, std::vector<BlockLevel>& levels);
    static void processBlock(TapState& state, std::size_t ring, std::vector<BlockLevel>& levels);

    platform::Guarded<TapState> m_tap;
};

} // namespace engine
