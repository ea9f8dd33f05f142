#include "app/airplay/AirPlaybackQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {

AirPlaybackQueue::AirPlaybackQueue(Clock now) : m_now(std::move(now)) {}

void AirPlaybackQueue::begin(const AirSoundFormat& format)
{
    const double now = m_now();
    m_state.with([&](State& state) {
        const bool enable = state.enableAudioPlay;
        state = State();
        state.enableAudioPlay = enable;
        state.begun = true;
        state.format = format;
        state.audioBeginTI = now;
    });
}

void AirPlaybackQueue::end()
{
    m_state.with([](State& state) {
        const bool enable = state.enableAudioPlay;
        state = State();
        state.enableAudioPlay = enable;
    });
}

bool AirPlaybackQueue::isBegun() const
{
    return m_state.with([](const State& state) { return state.begun; });
}

void AirPlaybackQueue::setEnableAudioPlay(bool enable)
{
    m_state.with([enable](State& state) { state.enableAudioPlay = enable; });
}

bool AirPlaybackQueue::enableAudioPlay() const
{
    return m_state.with([](const State& state) { return state.enableAudioPlay; });
}

void AirPlaybackQueue::addPacket(const QByteArray& pcm)
{
    const double now = m_now();
    m_state.with([&](State& state) {
        if (!state.begun)
            return;
        if (state.packetIndex == 0 || state.packetIndex % kCheckInterval != 0 || !state.enableAudioPlay) {
            ++state.packetIndex;
            if (state.enableAudioPlay)
                addPCM(state, pcm);
            return;
        }
        const double framesPerPacket = std::max<uint32_t>(state.format.framesPerPacket, 1);
        const auto expected = uint64_t(std::llround(std::max(0.0, now - state.audioBeginTI) *
                                                    state.format.sampleRate / framesPerPacket));
        if (state.packetIndex >= expected) {
            ++state.packetIndex;
            addPCM(state, pcm);
            return;
        }
        // Behind the clock: this packet and up to as many queued ones as are
        // missing are skipped, newest first, and counted as played.
        const uint64_t skipped =
            std::min<uint64_t>(state.bufferQueue.size() + 1, expected - state.packetIndex);
        state.packetIndex += skipped;
        dropNewest(state, skipped - 1);
    });
}

void AirPlaybackQueue::addPCM(State& state, const QByteArray& pcm)
{
    if (pcm.isEmpty())
        return;
    state.bufferQueue.push_back(pcm);
    state.queuedBytes += size_t(pcm.size());
    const auto limit = size_t(state.format.bytesForSeconds(kMaxSeconds));
    while (state.queuedBytes > limit && state.bufferQueue.size() > 1) {
        state.queuedBytes -= size_t(state.bufferQueue.front().size());
        state.bufferQueue.pop_front();
    }
}

void AirPlaybackQueue::dropNewest(State& state, uint64_t count)
{
    for (; count > 0 && !state.bufferQueue.empty(); --count) {
        state.queuedBytes -= size_t(state.bufferQueue.back().size());
        state.bufferQueue.pop_back();
    }
}

QList<QByteArray> AirPlaybackQueue::waitingPackets() const
{
    return m_state.with([](const State& state) {
        return QList<QByteArray>(state.bufferQueue.begin(), state.bufferQueue.end());
    });
}

void AirPlaybackQueue::render(void* data, size_t bytes)
{
    auto* out = static_cast<char*>(data);
    const size_t filled = m_state.with([&](State& state) {
        size_t done = 0;
        while (done < bytes) {
            if (state.usedIndex >= size_t(state.cacheData.size())) {
                state.usedIndex = 0;
                if (state.bufferQueue.empty()) {
                    state.cacheData.clear();
                    break;
                }
                state.cacheData = std::move(state.bufferQueue.front());
                state.bufferQueue.pop_front();
                state.queuedBytes -= size_t(state.cacheData.size());
            }
            const size_t copied = std::min(bytes - done, size_t(state.cacheData.size()) - state.usedIndex);
            std::memcpy(out + done, state.cacheData.constData() + state.usedIndex, copied);
            state.usedIndex += copied;
            done += copied;
        }
        return done;
    });
    std::memset(out + filled, 0, bytes - filled);
}

} // namespace app
