#pragma once

#include "app/airplay/AirPlaybackQueue.h"
#include "platform/foundation/Guarded.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>

namespace app {

class AirSoundSegments;

// Where the sender's sound goes as it arrives: each packet is written to
// the recording's open segment and queued for the live player. A packet
// that finds no player begun asks for one, once until the request is
// answered.
//
// Thread-safe: packets arrive on the session's audio queue; the segments
// are set and the requests answered on the main thread. Shared by the
// window and its session callback.
class AirSoundFeed
{
public:
    // Runs on the audio thread; it should hand the request to the main thread.
    using PlayerWanted = std::function<void()>;

    AirSoundFeed(AirPlaybackQueue::Clock clock, PlayerWanted playerWanted);

    // Shared with the player's output, which renders from it.
    const std::shared_ptr<AirPlaybackQueue>& playbackQueue() const { return m_queue; }
    // The recording's sound, none between recordings.
    void setSegments(std::shared_ptr<AirSoundSegments> segments);
    // The request for a player was dealt with: the next packet that finds
    // none begun asks again.
    void playerRequestAnswered() { m_playerAsked = false; }

    // A packet whose datagram arrived at `arrivedAt` (steadySeconds()).
    void packetArrived(const QByteArray& pcm, double arrivedAt);

private:
    std::shared_ptr<AirPlaybackQueue> m_queue;
    platform::Guarded<std::shared_ptr<AirSoundSegments>> m_segments;
    PlayerWanted m_playerWanted;
    std::atomic<bool> m_playerAsked{false};
};

} // namespace app
