#include "engine/decode/FixedBlockStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using engine::FixedBlockStream;

namespace {

// Samples that tell their place, none of them zero.
std::vector<std::int16_t> countingSamples(std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = std::int16_t(1 + i % 30000);
    return samples;
}

// Passes `input` through in pieces whose lengths cycle through `pieces`; the
// process negates each block after checking it holds the stream in order.
std::vector<std::int16_t> passInPieces(FixedBlockStream& stream, std::vector<std::int16_t> input,
                                       const std::vector<std::size_t>& pieces, bool& blocksInOrder)
{
    std::size_t next = 0;
    const auto negate = [&](std::int16_t* block) {
        for (std::size_t i = 0; i < stream.blockLength(); ++i) {
            blocksInOrder = blocksInOrder && block[i] == std::int16_t(1 + next % 30000);
            ++next;
            block[i] = std::int16_t(-block[i]);
        }
    };
    std::size_t at = 0;
    for (std::size_t piece = 0; at < input.size(); ++piece) {
        const std::size_t length = std::min(pieces[piece % pieces.size()], input.size() - at);
        stream.pass(input.data() + at, length, negate);
        at += length;
    }
    return input;
}

TEST(FixedBlockStream, PiecesComeBackProcessedInOrderAsLateAsTheirLengthsNeed)
{
    struct Case
    {
        std::size_t pieceLength;
        std::vector<std::size_t> pieces;
        std::size_t delay;
    };
    const Case cases[] = {
        // What a sound server asks for: any length, so a block less a sample.
        {1, {9, 315, 128, 1, 441, 47, 1000}, 440},
        {441, {441, 882}, 0},
        {147, {147, 294}, 294},
        {512, {512}, 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieceLength);
        FixedBlockStream stream(441, c.pieceLength);
        EXPECT_EQ(stream.delay(), c.delay);
        const std::vector<std::int16_t> input = countingSamples(20 * 441);
        bool blocksInOrder = true;
        const std::vector<std::int16_t> output = passInPieces(stream, input, c.pieces, blocksInOrder);
        EXPECT_TRUE(blocksInOrder);
        std::vector<std::int16_t> expected(c.delay, 0);
        for (std::size_t i = 0; i + c.delay < input.size(); ++i)
            expected.push_back(std::int16_t(-input[i]));
        EXPECT_EQ(output, expected);
    }
}

TEST(FixedBlockStream, AResetDropsWhatWaitsAndStartsWithTheDelayAgain)
{
    FixedBlockStream stream(441, 1);
    bool blocksInOrder = true;
    passInPieces(stream, countingSamples(700), {100}, blocksInOrder);
    stream.reset();
    const std::vector<std::int16_t> input = countingSamples(2 * 441);
    const std::vector<std::int16_t> output = passInPieces(stream, input, {300}, blocksInOrder);
    EXPECT_TRUE(blocksInOrder) << "the samples that waited before the reset are gone";
    EXPECT_EQ(std::vector<std::int16_t>(output.begin(), output.begin() + 440),
              std::vector<std::int16_t>(440, 0));
    EXPECT_EQ(output[440], -input[0]);
}

} // namespace
