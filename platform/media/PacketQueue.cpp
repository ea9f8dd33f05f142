#include "platform/media/PacketQueue.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace platform::media {

void PacketQueue::put(PacketPtr packet, int serial)
{
    {
        std::lock_guard lock(m_mutex);
        m_bytes += size_t(packet->size);
        m_items.push_back({std::move(packet), serial, false});
    }
    m_ready.notify_one();
}

void PacketQueue::putEnd(int serial)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back({nullptr, serial, false});
    }
    m_ready.notify_one();
}

void PacketQueue::flush(int serial)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.clear();
        m_bytes = 0;
        m_items.push_back({nullptr, serial, true});
    }
    m_ready.notify_one();
}

std::optional<PacketQueue::Item> PacketQueue::take(std::chrono::milliseconds timeout)
{
    std::optional<Item> item;
    {
        std::unique_lock lock(m_mutex);
        if (!m_ready.wait_for(lock, timeout, [this] { return !m_items.empty(); }))
            return std::nullopt;
        item = std::move(m_items.front());
        m_items.pop_front();
        if (item->packet)
            m_bytes -= size_t(item->packet->size);
    }
    if (m_taken)
        m_taken();
    return item;
}

bool PacketQueue::hasEnough() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size() >= kEnoughPackets || m_bytes >= kEnoughBytes;
}

size_t PacketQueue::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

} // namespace platform::media
