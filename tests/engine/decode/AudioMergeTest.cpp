#include "engine/decode/AudioMerge.h"

#include "engine/model/QVSource.h"

#include <QRegularExpression>
#include <QSet>

#include <soundtouch/FIFOSampleBuffer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <numeric>

using namespace engine;

namespace {

// A queued frame whose block the merger owns (malloc'd) and whose samples
// count up from `firstValue`, so that order shows after regrouping.
QVAudioFramePtr countingFrame(double position, double duration, int samples, int firstValue = 0)
{
    auto* block = static_cast<std::int16_t*>(std::malloc(sizeof(std::int16_t) * size_t(samples)));
    std::iota(block, block + samples, std::int16_t(firstValue));
    auto frame = std::make_shared<QVAudioFrame>();
    frame->setData(block);
    frame->setDataLength(samples);
    frame->setPosition(position);
    frame->setDuration(duration);
    return frame;
}

std::shared_ptr<QVSource> sourceStartingAt(double seconds)
{
    auto source = QVSource::create();
    source->setStartTime(seconds);
    return source;
}

// The frames' samples one after the other; the frames' blocks are freed.
std::vector<std::int16_t> takeSamples(const QList<QVAudioFramePtr>& frames)
{
    std::vector<std::int16_t> joined;
    for (const QVAudioFramePtr& frame : frames) {
        const auto* samples = static_cast<const std::int16_t*>(frame->data());
        joined.insert(joined.end(), samples, samples + frame->dataLength());
        std::free(frame->data());
    }
    return joined;
}

AudioMerge& reframer(AudioMerge& merge, int frameSize, int sampleRate)
{
    merge.setFrameSize(frameSize);
    merge.setSampleRate(sampleRate);
    return merge;
}

} // namespace

TEST(AudioMerge, FrameDurationFollowsRateAndSize)
{
    AudioMerge merge;
    EXPECT_EQ(merge.frameSize(), 1024);
    EXPECT_EQ(merge.frameDuration(), 0.0f);
    merge.setSampleRate(44100);
    EXPECT_NEAR(merge.frameDuration(), 0.0232199, 1e-7);
    merge.setSampleRate(0);
    EXPECT_EQ(merge.frameDuration(), 0.0f);
}

TEST(AudioMerge, TrackIdsAreUniqueEvenWithinOneSecond)
{
    AudioMerge merge;
    const auto source = sourceStartingAt(0);
    QSet<QString> ids;
    for (int i = 0; i < 1000; ++i)
        ids << merge.newTrackIdWithSource(source);
    EXPECT_EQ(ids.size(), 1000);
    const QRegularExpression form("^\\d+_\\d+$");
    for (const QString& id : ids)
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    // A second merger never repeats the first one's ids.
    AudioMerge other;
    EXPECT_FALSE(ids.contains(other.newTrackIdWithSource(source)));
}

TEST(AudioMerge, QueuesOnlyOnKnownTracks)
{
    AudioMerge merge;
    const QString id = merge.newTrackIdWithSource(sourceStartingAt(0));
    merge.addAudioDatas({countingFrame(0, 0.1, 4), countingFrame(0.1, 0.1, 4)}, id);
    merge.addAudioDatas({}, id);
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(id), 2);

    const QVAudioFramePtr stray = countingFrame(0, 0.1, 4);
    merge.addAudioDatas({stray}, "nobody");
    EXPECT_EQ(merge.cacheAudioDataNumberWithId("nobody"), 0);

    merge.free();
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(id), 0);
    merge.addAudioDatas({stray}, id);
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(id), 0) << "free() removes the tracks";
    std::free(stray->data());
}

TEST(AudioMerge, TrackWaitsForItsSourceStart)
{
    AudioMerge merge;
    reframer(merge, 1024, 44100);
    const QString id = merge.newTrackIdWithSource(sourceStartingAt(5));
    merge.addAudioDatas({countingFrame(0.0, 0.1, 4), countingFrame(0.1, 0.1, 4)}, id);

    merge.setCropTime(4.9);
    EXPECT_TRUE(merge.fetchNextFrameAudioDatas().isEmpty());
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(id), 2);
    EXPECT_NEAR(merge.location(), merge.frameDuration(), 1e-9);

    merge.setLocation(0.1);
    const QList<QVAudioFramePtr> fetched = merge.fetchNextFrameAudioDatas();
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_DOUBLE_EQ(fetched[0]->position(), 0.0);
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(id), 1);
    takeSamples(fetched);
}

TEST(AudioMerge, FetchDropsFramesBeforeTheLocalTimeAndHandsOutOnePerTrack)
{
    AudioMerge merge;
    reframer(merge, 1024, 44100);
    const QString late = merge.newTrackIdWithSource(sourceStartingAt(0));
    const QString done = merge.newTrackIdWithSource(sourceStartingAt(0));
    const QString second = merge.newTrackIdWithSource(sourceStartingAt(0.05));
    merge.addAudioDatas({countingFrame(0.0, 0.1, 4), countingFrame(0.1, 0.1, 4), countingFrame(0.2, 0.1, 4),
                         countingFrame(0.3, 0.1, 4)},
                        late);
    merge.addAudioDatas({countingFrame(0.0, 0.1, 4)}, done);
    merge.addAudioDatas({countingFrame(0.1, 0.1, 4, 7)}, second);
    merge.setCropTime(0.15);

    const QList<QVAudioFramePtr> fetched = merge.fetchNextFrameAudioDatas();
    ASSERT_EQ(fetched.size(), 2);
    EXPECT_DOUBLE_EQ(fetched[0]->position(), 0.2);
    EXPECT_DOUBLE_EQ(fetched[1]->position(), 0.1) << "local time 0.1 of the track that starts at 0.05";
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(late), 1);
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(done), 0);
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(second), 0);
    EXPECT_EQ(takeSamples(fetched), (std::vector<std::int16_t>{0, 1, 2, 3, 7, 8, 9, 10}));
}

TEST(AudioMerge, RegroupsFramesOfAnySizeAndKeepsTheRest)
{
    AudioMerge merge;
    reframer(merge, 1024, 44100);
    const QList<QVAudioFramePtr> input = {countingFrame(1.0, 0.1, 700, 0), countingFrame(1.1, 0.1, 700, 700),
                                          countingFrame(1.2, 0.1, 700, 1400),
                                          countingFrame(1.3, 0.5, 5068, 2100)};
    QList<QVAudioFramePtr> out = merge.audioBytecontrolWithFrames(input.first(3));
    ASSERT_EQ(out.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out[i]->dataLength(), 1024);
        EXPECT_NEAR(out[i]->position(), 1.0 + i * 0.15, 1e-6);
        EXPECT_NEAR(out[i]->duration(), 0.15, 1e-6);
        EXPECT_FALSE(out[i]->isAutoRelease());
    }
    std::vector<std::int16_t> samples = takeSamples(out);

    // The 52 samples kept come first in the next call's output; 5000 more
    // make five frames at once.
    out = merge.audioBytecontrolWithFrames({input[3]});
    ASSERT_EQ(out.size(), 5);
    EXPECT_NEAR(out[4]->position(), 1.3 + 4 * 0.1, 1e-6);
    const std::vector<std::int16_t> more = takeSamples(out);
    samples.insert(samples.end(), more.begin(), more.end());
    std::vector<std::int16_t> expected(7 * 1024);
    std::iota(expected.begin(), expected.end(), std::int16_t(0));
    EXPECT_EQ(samples, expected);

    EXPECT_TRUE(merge.audioBytecontrolWithFrames({}).isEmpty());
    for (const QVAudioFramePtr& frame : input)
        std::free(frame->data());
}

TEST(AudioMerge, RegroupsATempoChangersOutputFromAPosition)
{
    AudioMerge merge;
    reframer(merge, 1024, 48000);
    soundtouch::FIFOSampleBuffer processor(1);
    std::vector<float> sound(2500, 0.5f);
    processor.putSamples(sound.data(), uint(sound.size()));

    QList<QVAudioFramePtr> out = merge.processAudioDataSoundTouch(processor, 700, 2.0f, 0.3f);
    ASSERT_EQ(out.size(), 2);
    const float frameDuration = 1024.0f / 48000.0f;
    EXPECT_EQ(processor.numSamples(), 0u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(out[i]->position(), 2.0 + i * frameDuration, 1e-6);
        EXPECT_NEAR(out[i]->duration(), frameDuration, 1e-6);
    }
    const std::vector<std::int16_t> samples = takeSamples(out);
    EXPECT_EQ(samples, std::vector<std::int16_t>(2048, 16384));

    processor.putSamples(sound.data(), 600);
    out = merge.processAudioDataSoundTouch(processor, 700, 3.0f, 0.1f);
    ASSERT_EQ(out.size(), 1) << "452 kept plus 600 make one frame";
    EXPECT_NEAR(out[0]->position(), 3.0, 1e-6);
    takeSamples(out);
}

TEST(AudioMerge, RegroupingNeedsASampleRate)
{
    AudioMerge merge;
    const QVAudioFramePtr frame = countingFrame(0, 0.1, 2048);
    EXPECT_TRUE(merge.audioBytecontrolWithFrames({frame}).isEmpty());
    std::free(frame->data());
}
