#include "engine/decode/VideoDecode.h"

#include "DecoderFixtures.h"
#include "support/MediaFixture.h"
#include "support/ToneAnalysis.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace engine;

namespace {

constexpr double kMp3FrameSeconds = 1152.0 / 44100.0;

// What the sound readers handed out: the records' times and sizes, and their
// samples joined as floats. Frees the records' data.
struct HeardSound
{
    int channels = 2;
    std::vector<AVFrameData> records; // data already freed
    std::vector<float> samples;
    int emptyReads = 0;

    void take(std::vector<AVFrameData> read)
    {
        if (read.empty())
            ++emptyReads;
        for (AVFrameData& record : read) {
            const auto* values = static_cast<const std::int16_t*>(record.data);
            for (int i = 0; values && i < record.size * channels; ++i)
                samples.push_back(float(values[i]) / 32768.0f);
            std::free(record.data);
            record.data = nullptr;
            records.push_back(record);
        }
    }
    long sampleFrames() const { return long(samples.size()) / channels; }
    double pitch(int sampleRate) const
    {
        return vdtest::ToneAnalysis::frequency(vdtest::ToneAnalysis::longestSoundingRun(samples, channels),
                                               channels, sampleRate);
    }
};

class SoundReading : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        mp3 = decodetest::decoderFixture("tags.mp3");
        amr = decodetest::makeAmrFile(folder->path(), 2);
        made = !mp3.isEmpty() && !amr.isEmpty();
    }
    static void TearDownTestSuite() { folder.reset(); }
    void SetUp() override { ASSERT_TRUE(made) << "the sound files could not be made"; }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString mp3;
    static inline QString amr;
    static inline bool made = false;
};

TEST_F(SoundReading, AtSpeedOneEachMp3FrameIsOneRecordAndFramesFollowEachOther)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(mp3, 2, 44100));
    HeardSound heard;
    heard.take(decoder.readAudioAtTime(true, false, 1.0f));
    ASSERT_EQ(heard.records.size(), 1u);
    const AVFrameData first = heard.records.front();
    EXPECT_EQ(first.size, 1152);
    EXPECT_NEAR(first.duration, kMp3FrameSeconds, 1e-4);
    EXPECT_LE(first.displayTime, 1.0f);
    EXPECT_GT(first.displayTime + first.duration, 1.0f);

    for (int i = 0; i < 40; ++i)
        heard.take(decoder.readNextAudio(true, false));
    ASSERT_EQ(heard.records.size(), 41u);
    for (size_t i = 1; i < heard.records.size(); ++i) {
        EXPECT_EQ(heard.records[i].size, 1152);
        EXPECT_NEAR(heard.records[i].displayTime, heard.records[i - 1].displayTime + kMp3FrameSeconds, 1e-3)
            << i;
    }
    EXPECT_NEAR(heard.pitch(44100), 440, 5);
}

TEST_F(SoundReading, ReversedFramesPlayBackwardsAndStepToEarlierFrames)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(mp3, 2, 44100));
    HeardSound forward;
    forward.take(decoder.readAudioAtTime(true, false, 2.0f));
    HeardSound reversed;
    reversed.take(decoder.readAudioAtTime(true, true, 2.0f));
    ASSERT_EQ(forward.records.size(), 1u);
    ASSERT_EQ(reversed.records.size(), 1u);
    EXPECT_FLOAT_EQ(reversed.records[0].displayTime,
                    forward.records[0].displayTime - forward.records[0].duration);
    ASSERT_EQ(reversed.samples.size(), forward.samples.size());
    // Whole sample frames swap places: the last one reversed is the first one
    // forward, left and right kept together.
    const size_t frames = forward.samples.size() / 2;
    for (size_t f = 0; f < frames; ++f) {
        ASSERT_EQ(reversed.samples[2 * f], forward.samples[2 * (frames - 1 - f)]) << f;
        ASSERT_EQ(reversed.samples[2 * f + 1], forward.samples[2 * (frames - 1 - f) + 1]) << f;
    }

    for (int i = 0; i < 20; ++i)
        reversed.take(decoder.readNextAudio(true, true));
    ASSERT_EQ(reversed.records.size(), 21u);
    for (size_t i = 1; i < reversed.records.size(); ++i)
        EXPECT_NEAR(reversed.records[i].displayTime, reversed.records[i - 1].displayTime - kMp3FrameSeconds,
                    1e-3)
            << i;
}

TEST_F(SoundReading, ReversedSoundStopsAtTheFirstFrame)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(mp3, 2, 44100));
    HeardSound heard;
    heard.take(decoder.readAudioAtTime(true, true, 0.1f));
    for (int i = 0; i < 8; ++i)
        heard.take(decoder.readNextAudio(true, true));
    ASSERT_EQ(heard.records.size(), 9u);
    for (const AVFrameData& record : heard.records) {
        EXPECT_GT(record.size, 0);
        EXPECT_GE(record.displayTime, -kMp3FrameSeconds);
        EXPECT_LT(record.displayTime, 0.1f);
    }
    // Asked for sound before it, the first frame is read again.
    EXPECT_FLOAT_EQ(heard.records[8].displayTime, heard.records[7].displayTime);
    EXPECT_EQ(heard.records[8].size, heard.records[7].size);
}

// Speed changes the amount of sound, not its pitch; slower sound comes in
// pieces of the audio frame size whose durations add up to the source read.
TEST_F(SoundReading, SpeedStretchesTheSoundKeepingItsPitch)
{
    struct Case
    {
        float speed;
        double samplesPerSourceSample;
    };
    for (const Case c : {Case{2.0f, 0.5}, Case{0.5f, 2.0}}) {
        SCOPED_TRACE(c.speed);
        VideoDecode decoder;
        decoder.setAudioFrameSize(1024);
        ASSERT_TRUE(decoder.openFile(mp3, 2, 44100));
        decoder.setSpeed(c.speed, 0.2f);
        HeardSound heard;
        heard.take(decoder.readAudioAtTime(true, false, 0.2f));
        constexpr int frames = 100;
        for (int i = 0; i < frames; ++i)
            heard.take(decoder.readNextAudio(true, false));
        const double sourceSamples = (frames + 1) * 1152.0;
        // The stretcher holds back a few thousand samples at first.
        EXPECT_NEAR(double(heard.sampleFrames()) / sourceSamples, c.samplesPerSourceSample,
                    0.12 * c.samplesPerSourceSample);
        EXPECT_NEAR(heard.pitch(44100), 440, 8);
        if (c.speed > 1) {
            for (const AVFrameData& record : heard.records)
                EXPECT_LE(record.size, 1152);
            EXPECT_GE(heard.records.size(), size_t(frames) * 3 / 4);
            continue;
        }
        EXPECT_GE(heard.emptyReads, 1); // the first frames only fill the stretcher
        double covered = 0;
        float lastTime = -1;
        for (const AVFrameData& record : heard.records) {
            EXPECT_EQ(record.size, 1024);
            // The stretcher's own delay varies a little from call to call.
            EXPECT_GE(record.time, lastTime - 0.5 * record.duration);
            lastTime = record.time;
            covered += record.duration;
        }
        EXPECT_NEAR(covered, (frames + 1) * kMp3FrameSeconds, 0.15 * (frames + 1) * kMp3FrameSeconds);
        EXPECT_GT(lastTime, 0.2f);
        EXPECT_LT(lastTime, 0.2f + (frames + 2) * kMp3FrameSeconds);
    }
}

TEST_F(SoundReading, AmrSpeechIsResampledToTheOutputFormat)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(amr, 2, 44100));
    EXPECT_EQ(decoder.audioParameter().codecId, int(AV_CODEC_ID_AMR_NB));
    EXPECT_EQ(decoder.audioParameter().sampleRate, 8000);
    EXPECT_EQ(decoder.audioParameter().channels, 1);
    EXPECT_FALSE(decoder.isOutputFormat());
    HeardSound heard;
    heard.take(decoder.readAudioAtTime(true, false, 0.5f));
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_NEAR(heard.records[0].duration, 0.02, 1e-4);
    for (int i = 0; i < 60; ++i)
        heard.take(decoder.readNextAudio(true, false));
    // 61 frames of 20 ms at 44.1 kHz, less what the resampler still holds.
    EXPECT_NEAR(double(heard.sampleFrames()), 61 * 882.0, 100);
    EXPECT_NEAR(heard.pitch(44100), 440, 8);
    EXPECT_EQ(vdtest::ToneAnalysis::rms(heard.samples, 2, 0), vdtest::ToneAnalysis::rms(heard.samples, 2, 1));
}

// Mono sound is heard in both ears at its own level, as the export writes it
// (FFmpeg's own spreading would lower it by 3 dB).
TEST_F(SoundReading, MonoSoundPlaysAtItsOwnLevelInEachChannel)
{
    const QString wav = folder->filePath("mono.wav");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-af",
                                   "volume=4", "-ac", "1", "-c:a", "pcm_s16le", wav}));
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(wav, 2, 44100));
    ASSERT_EQ(decoder.audioParameter().channels, 1);
    HeardSound heard;
    heard.take(decoder.readAudioAtTime(true, false, 0.5f));
    while (heard.sampleFrames() < 44100)
        heard.take(decoder.readNextAudio(true, false));
    for (int channel : {0, 1})
        EXPECT_NEAR(vdtest::ToneAnalysis::amplitude(heard.samples, 2, 44100, 440, channel), 0.5, 0.02) << channel;
}

TEST_F(SoundReading, RangeReaderCutsTheWindowInOutputChannels)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(mp3, 1, 44100));
    decoder.setAudioRange(1.0f, 2.0f, 0, 0);
    HeardSound heard;
    heard.channels = 1;
    bool end = false;
    for (int call = 0; call < 100 && !end; ++call) {
        std::vector<AVFrameData> read = decoder.readAudioInRange(end);
        EXPECT_LE(read.size(), 10u);
        heard.take(std::move(read));
    }
    ASSERT_TRUE(end);
    ASSERT_FALSE(heard.records.empty());
    EXPECT_NEAR(heard.records.front().displayTime, 1.0, kMp3FrameSeconds);
    EXPECT_NEAR(double(heard.sampleFrames()) / 44100, 1.0, 0.05);
    for (const AVFrameData& record : heard.records)
        EXPECT_EQ(record.size, 1024);
    EXPECT_NEAR(heard.pitch(44100), 440, 5);
}

// Every sound reader, run on another thread while a seek moves the sound,
// gives nothing; once the seek is done they give sound again.
TEST_F(SoundReading, ReadsWhileASeekMovesTheSoundGiveNothing)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(mp3, 2, 44100));
    HeardSound before;
    before.take(decoder.readAudioAtTime(true, false, 0.5f));
    ASSERT_FALSE(before.records.empty());

    decoder.setAudioRange(0, 3, 0, 0);
    HeardSound during;
    int sequentialSize = 0;
    int probes = 0;
    decoder.setAudioSeekProbe([&] {
        ++probes;
        std::thread reader([&] {
            during.take(decoder.readAudioAtTime(true, false, 1.0f));
            during.take(decoder.readNextAudio(true, false));
            during.take(decoder.convertCurrentAudio(true, false));
            during.take(decoder.silentAudioAtTime(1.0f));
            bool end = false;
            during.take(decoder.readAudioInRange(end));
            AVFrameData sequential = decoder.readNextAudioSequential();
            sequentialSize = sequential.size;
            std::free(sequential.data);
        });
        reader.join();
    });
    ASSERT_TRUE(decoder.seek(true, false, 2.0f));
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(during.records.empty());
    EXPECT_EQ(during.emptyReads, 5);
    EXPECT_EQ(sequentialSize, -1);

    HeardSound after;
    after.take(decoder.readNextAudio(true, false));
    ASSERT_FALSE(after.records.empty());
    EXPECT_NEAR(after.records.front().displayTime, 2.0, 2 * kMp3FrameSeconds);
}

// Reads and seeks from two threads: a read that meets a seek gives nothing,
// and never a broken record.
TEST_F(SoundReading, ReadsDuringSeeksGiveNothingOrWholeRecords)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(mp3, 2, 44100));
    // The seeks start once the reads have: on a busy machine the seeker
    // could otherwise be done before the first read.
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    std::thread seeker([&] {
        while (!reading)
            std::this_thread::yield();
        for (int i = 0; i < 200; ++i)
            decoder.seek(true, false, float(i % 3));
        done = true;
    });
    int step = 0;
    do {
        reading = true;
        std::vector<AVFrameData> read = decoder.readAudioAtTime(true, false, float(step++ % 30) * 0.1f);
        for (AVFrameData& record : read) {
            EXPECT_TRUE(record.data);
            EXPECT_GT(record.size, 0); // the file's first frame is shorter
            EXPECT_LE(record.size, 1152);
            EXPECT_GE(record.displayTime, -0.1f);
            EXPECT_LT(record.displayTime, 3.1f);
            std::free(record.data);
        }
    } while (!done);
    seeker.join();
}

} // namespace
