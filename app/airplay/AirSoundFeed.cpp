#include "app/airplay/AirSoundFeed.h"

#include "app/airplay/AirSoundSegments.h"

namespace app {

AirSoundFeed::AirSoundFeed(AirPlaybackQueue::Clock clock, PlayerWanted playerWanted)
    : m_queue(std::make_shared<AirPlaybackQueue>(std::move(clock))), m_playerWanted(std::move(playerWanted))
{
}

void AirSoundFeed::setSegments(std::shared_ptr<AirSoundSegments> segments)
{
    m_segments.with([&](std::shared_ptr<AirSoundSegments>& current) { current = std::move(segments); });
}

void AirSoundFeed::packetArrived(const QByteArray& pcm, double arrivedAt)
{
    if (!m_queue->isBegun() && !m_playerAsked.exchange(true) && m_playerWanted)
        m_playerWanted();
    if (const std::shared_ptr<AirSoundSegments> segments = m_segments.copy())
        segments->appendPacket(pcm, arrivedAt);
    m_queue->addPacket(pcm);
}

} // namespace app
