#include "engine/decode/FixedBlockStream.h"

#include <numeric>

namespace engine {

FixedBlockStream::FixedBlockStream(std::size_t blockLength, std::size_t pieceLength)
    : m_blockLength(std::max<std::size_t>(blockLength, 1)),
      // Pieces of p samples leave at most blockLength - gcd(blockLength, p)
      // samples waiting for the rest of their block.
      m_delay(m_blockLength - std::gcd(m_blockLength, std::max<std::size_t>(pieceLength, 1)))
{
    m_pending.reserve(m_blockLength);
    reset();
}

void FixedBlockStream::reset()
{
    m_pending.clear();
    m_ready.assign(m_delay, 0);
    m_readyStart = 0;
}

void FixedBlockStream::handBack(std::int16_t* samples, std::size_t count)
{
    // Pieces that keep to their length always find enough; any others get
    // silence for what is missing rather than samples out of order.
    const std::size_t handed = std::min(count, m_ready.size() - m_readyStart);
    std::copy_n(m_ready.begin() + std::ptrdiff_t(m_readyStart), handed, samples);
    std::fill(samples + handed, samples + count, std::int16_t(0));
    m_readyStart += handed;
    // What was handed back goes once it is the larger part, so the buffer
    // stays near a block and a delay long without moving samples every time.
    if (m_readyStart * 2 >= m_ready.size()) {
        m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(m_readyStart));
        m_readyStart = 0;
    }
}

} // namespace engine
