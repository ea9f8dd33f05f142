#pragma once

#include "platform/media/FFmpegHandles.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace platform::media {

// The packets of one track on their way from a player's demuxing thread to
// the track's decoding thread. Every seek starts a new serial: flush() drops
// what is queued and leaves a marker, so that the decoder forgets what it
// holds. A null packet marks the end of the track. Thread-safe.
class PacketQueue
{
public:
    struct Item
    {
        PacketPtr packet; // null: the end of the track (or the flush marker)
        int serial = 0;
        bool isFlush = false;
    };

    void put(PacketPtr packet, int serial);
    void putEnd(int serial);
    void flush(int serial);
    // The next item, waiting at most `timeout` for one.
    std::optional<Item> take(std::chrono::milliseconds timeout);
    // Whether the queue holds enough to keep its decoder busy for a while.
    bool hasEnough() const;
    size_t bytes() const;
    // Called outside the lock after every take, so that the thread that
    // fills the queue can sleep until there is room. Set before the queue is
    // used.
    void setTakenHandler(std::function<void()> handler) { m_taken = std::move(handler); }

private:
    static constexpr size_t kEnoughPackets = 48;
    static constexpr size_t kEnoughBytes = 8 << 20;

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Item> m_items;
    size_t m_bytes = 0;
    std::function<void()> m_taken;
};

} // namespace platform::media
