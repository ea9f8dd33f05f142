#include "engine/decode/AudioByteControl.h"

#include <soundtouch/FIFOSampleBuffer.h>

#include <gtest/gtest.h>

#include <numeric>

using namespace engine;

namespace {

// Stereo sound whose every sample value is its index, so that order and
// completeness show in the pieces.
struct RampSound
{
    std::vector<std::int16_t> samples;

    explicit RampSound(int frames) : samples(size_t(frames) * 2)
    {
        std::iota(samples.begin(), samples.end(), std::int16_t(0));
    }
    AVFrameData record(int firstFrame, int frames) const
    {
        AVFrameData r;
        r.data = const_cast<std::int16_t*>(samples.data() + size_t(firstFrame) * 2);
        r.size = frames;
        return r;
    }
};

std::vector<std::int16_t> joinPieces(const std::vector<AudioPiece>& pieces, int values)
{
    std::vector<std::int16_t> joined;
    for (const AudioPiece& piece : pieces)
        joined.insert(joined.end(), piece.get(), piece.get() + values);
    return joined;
}

} // namespace

TEST(AudioByteControl, Durations)
{
    AudioByteControl control;
    ASSERT_TRUE(control.init(2, 44100, 1024));
    const auto [piece, sample] = control.durations();
    EXPECT_NEAR(piece, 0.02322, 1e-5);
    EXPECT_NEAR(sample, 0.0000227, 1e-7);
    EXPECT_FLOAT_EQ(control.frameDuration(), piece);
    EXPECT_FALSE(AudioByteControl().init(0, 44100, 1024));
}

TEST(AudioByteControl, CutsWholePiecesAndKeepsTheRestInOrder)
{
    const RampSound sound(1152 * 4 + 512);
    AudioByteControl control;
    ASSERT_TRUE(control.init(2, 44100, 1024));

    const AVFrameData three[] = {sound.record(0, 1152), sound.record(1152, 1152), sound.record(2304, 1152)};
    std::vector<AudioPiece> pieces = control.splitFrames(three);
    EXPECT_EQ(pieces.size(), 3u); // 384 left over
    const AVFrameData fourth[] = {sound.record(3456, 1152)};
    auto more = control.splitFrames(fourth);
    EXPECT_EQ(more.size(), 1u); // 512 left over
    for (auto& piece : more)
        pieces.push_back(std::move(piece));
    const AVFrameData last[] = {sound.record(4608, 512)};
    more = control.splitFrames(last);
    EXPECT_EQ(more.size(), 1u);
    for (auto& piece : more)
        pieces.push_back(std::move(piece));
    EXPECT_EQ(joinPieces(pieces, 2048), sound.samples);

    // A record without sound is skipped; 500 samples alone make no piece.
    AudioByteControl fresh;
    ASSERT_TRUE(fresh.init(2, 44100, 1024));
    const AVFrameData small[] = {AVFrameData(), sound.record(0, 500)};
    EXPECT_TRUE(fresh.splitFrames(small).empty());
}

TEST(AudioByteControl, HandsOutEveryPieceOfALongBlock)
{
    const RampSound sound(1024 * 150);
    AudioByteControl control;
    ASSERT_TRUE(control.init(2, 48000, 1024));
    const AVFrameData block[] = {sound.record(0, 1024 * 150)};
    const std::vector<AudioPiece> pieces = control.splitFrames(block);
    ASSERT_EQ(pieces.size(), 150u);
    EXPECT_EQ(joinPieces(pieces, 2048), sound.samples);
}

TEST(AudioByteControl, DrainsAProcessorIntoTimedPieces)
{
    soundtouch::FIFOSampleBuffer processor(2);
    std::vector<float> input(1500 * 2);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = i % 2 ? -0.5f : 0.5f;
    processor.putSamples(input.data(), 1500);

    AudioByteControl control;
    ASSERT_TRUE(control.init(2, 44100, 512));
    // Two batches (1024 and 476 samples) share the 0.1 s: two 512-sample
    // pieces 0.05 s apart, 476 samples left over.
    const std::vector<TimedAudioPiece> pieces = control.readFrames(processor, 1024, 3.0f, 0.1f);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FLOAT_EQ(pieces[0].displayTime, 3.0f);
    EXPECT_FLOAT_EQ(pieces[1].displayTime, 3.05f);
    EXPECT_FLOAT_EQ(pieces[0].duration, 0.05f);
    EXPECT_EQ(pieces[1].samples[0], 16384);
    EXPECT_EQ(pieces[1].samples[1023], -16384);
    EXPECT_EQ(processor.numSamples(), 0u);

    // Too little for a piece: nothing yet, and the sound waits for the next call.
    std::vector<float> loud(20 * 2, 1.0f);
    processor.putSamples(loud.data(), 20);
    EXPECT_TRUE(control.readFrames(processor, 1024, 4.0f, 0.1f).empty());
    processor.putSamples(loud.data(), 16);
    const std::vector<TimedAudioPiece> next = control.readFrames(processor, 1024, 4.0f, 0.1f);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].samples[2 * 475], 16384);
    EXPECT_EQ(next[0].samples[2 * 476], 32767); // full scale, clipped
    EXPECT_TRUE(control.readFrames(processor, 1024, 5.0f, 0.1f).empty());
}
