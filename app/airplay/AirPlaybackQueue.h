#pragma once

#include "app/airplay/AirSoundFormat.h"
#include "platform/foundation/Guarded.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace app {

// The sender's PCM on its way to the live player: packets are queued as they
// arrive, unchanged, and the player's output pulls them into its buffers.
//
// The queue fills only while a player has been begun (begin() to end()) and
// playback is enabled, and holds at most kMaxSeconds: beyond that the oldest
// sound goes, so a player that stalls cannot make the queue grow without
// end. Every kCheckInterval-th packet the packets counted since begin() are
// held against the wall clock in the stream's own frames per packet; when
// fewer arrived than the time allows (the sound fell behind after a stall),
// the newest queued packets are dropped and counted, so the live sound
// catches up instead of lagging for good.
//
// Thread-safe: packets arrive on the session's audio queue, the output
// renders on its own thread, begin()/end() come from either.
class AirPlaybackQueue
{
public:
    // Seconds from any fixed origin; never goes back.
    using Clock = std::function<double()>;

    static constexpr double kMaxSeconds = 2.0;
    static constexpr uint64_t kCheckInterval = 400;

    explicit AirPlaybackQueue(Clock now);

    // A player starts for a stream of `format`: the count starts now and the
    // queue starts empty.
    void begin(const AirSoundFormat& format);
    // The player is gone: the queue empties and fills no more.
    void end();
    bool isBegun() const;

    // Whether arriving sound is queued at all (off once a recording stops
    // and when the window closes).
    void setEnableAudioPlay(bool enable);
    bool enableAudioPlay() const;

    // One packet of the sender.
    void addPacket(const QByteArray& pcm);
    // The packets not yet played, oldest first.
    QList<QByteArray> waitingPackets() const;

    // Fills `bytes` of `data` with queued sound in order, silence for what
    // the queue lacks. For the player's output thread.
    void render(void* data, size_t bytes);

private:
    struct State
    {
        bool begun = false;
        bool enableAudioPlay = true;
        AirSoundFormat format;
        double audioBeginTI = 0;
        uint64_t packetIndex = 0;
        std::deque<QByteArray> bufferQueue;
        size_t queuedBytes = 0;
        QByteArray cacheData;
        size_t usedIndex = 0;
    };

    static void addPCM(State& state, const QByteArray& pcm);
    static void dropNewest(State& state, uint64_t count);

    Clock m_now;
    platform::Guarded<State> m_state;
};

} // namespace app
