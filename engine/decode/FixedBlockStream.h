#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Passes a stream of 16-bit samples that arrives in pieces through a
// process that only takes blocks of one fixed length. Each piece comes back
// as long as it went in, delay() samples late (silence first): the delay
// covers what must wait until a whole block is there, and is as short as
// the pieces allow (none when every piece is a multiple of the block).
//
// Not thread-safe: one owner uses it from one thread.
class FixedBlockStream
{
public:
    // Blocks of `blockLength` samples; every piece is a multiple of
    // `pieceLength` samples (1 for pieces of any length).
    FixedBlockStream(std::size_t blockLength, std::size_t pieceLength);

    std::size_t blockLength() const { return m_blockLength; }
    std::size_t delay() const { return m_delay; }

    // Adds the piece to the stream, runs `process(block)` on every whole
    // block (blockLength() samples, changed in place) and hands back as many
    // processed samples in the piece's place.
    template <typename Process> void pass(std::int16_t* samples, std::size_t count, Process&& process)
    {
        for (std::size_t taken = 0; taken < count;) {
            const std::size_t part = std::min(count - taken, m_blockLength - m_pending.size());
            m_pending.insert(m_pending.end(), samples + taken, samples + taken + part);
            taken += part;
            if (m_pending.size() == m_blockLength) {
                process(m_pending.data());
                m_ready.insert(m_ready.end(), m_pending.begin(), m_pending.end());
                m_pending.clear();
            }
        }
        handBack(samples, count);
    }

    // Back to the start: nothing waits, and the delay's silence comes first again.
    void reset();

private:
    void handBack(std::int16_t* samples, std::size_t count);

    std::size_t m_blockLength = 0;
    std::size_t m_delay = 0;
    // Fewer samples than a block, waiting for the rest of it.
    std::vector<std::int16_t> m_pending;
    // Processed samples from m_readyStart on, not yet handed back.
    std::vector<std::int16_t> m_ready;
    std::size_t m_readyStart = 0;
};

} // namespace engine
