#include "ExportAudioSupport.h"

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoSource.h"
#include "support/MediaFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;
using namespace exportaudiotest;

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;
constexpr double kBlockSeconds = double(kBlock) / kRate;

QTemporaryDir& exportAudioFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A mono tone file of `seconds` at the export's rate, made once per name.
QString toneFile(const QString& name, double seconds)
{
    const QString path = exportAudioFolder().filePath(name);
    if (!QFile::exists(path)) {
        vdtest::MediaSpec spec;
        spec.seconds = seconds;
        spec.video = false;
        spec.audioFrequency = 440;
        spec.sampleRate = kRate;
        spec.channels = 1;
        QString log;
        EXPECT_TRUE(vdtest::makeMedia(path, spec, &log)) << log.toStdString();
    }
    return path;
}

std::shared_ptr<QVVideoSource> videoClip(double start = 0)
{
    auto source = std::make_shared<QVVideoSource>();
    source->init();
    source->setStartTime(start);
    source->setDuration(10);
    return source;
}

// The sound parts of an export whose blocks go to a recorder.
struct ExportAudioRun
{
    explicit ExportAudioRun(double duration, bool gif = false, bool noAudioCodec = false)
        : rig(kRate, kBlock, duration, QVProject::create(), gif, noAudioCodec)
    {
    }

    QString addTrack(const QVSourcePtr& source)
    {
        const QString id = rig.merge().newTrackIdWithSource(source);
        source->setTrackId(id);
        return id;
    }

    SoundRig rig;
};

Samples concatenated(std::initializer_list<Samples> parts)
{
    Samples all;
    for (const Samples& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

// The mix is the plain average of the step's blocks, truncated toward zero,
// and at least one writer block long.
TEST(ExportAudioMix, AveragesTheBlocksOfAStep)
{
    struct Case
    {
        const char* name;
        std::vector<Samples> blocks;
        Samples expected;
    };
    const Samples tone = sine(kBlock, 1000, 32767, kRate);
    Samples half(tone.size());
    std::transform(tone.begin(), tone.end(), half.begin(), [](std::int16_t v) { return std::int16_t(v / 2); });
    const std::vector<Case> cases = {
        {"one block passes unchanged", {tone}, tone},
        {"two full-scale tones stay the same tone", {tone, tone}, tone},
        {"silence and a tone give half the tone", {constant(kBlock, 0), tone}, half},
        {"odd sums truncate toward zero", {{-3, 3, -1}, {0, 0, 0}}, concatenated({{-1, 1, 0}, constant(kBlock - 3, 0)})},
        {"three tracks at the limits", {{32767, -32768}, {32767, -32768}, {32767, -32768}},
         concatenated({{32767, -32768}, constant(kBlock - 2, 0)})},
        {"a short block is silent after its end", {constant(kBlock / 2, 100), constant(kBlock, 100)},
         concatenated({constant(kBlock / 2, 100), constant(kBlock / 2, 50)})},
        {"a longer block lengthens the mix", {constant(kBlock + 10, 8), constant(kBlock, 8)},
         concatenated({constant(kBlock, 8), constant(10, 4)})},
    };
    SoundRig rig(kRate, kBlock, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QVAudioFramePtr> frames;
        for (const Samples& samples : c.blocks)
            frames << block(samples, 0);
        EXPECT_EQ(rig.mix.mergeAudioFrames(frames), c.expected);
        release(frames);
    }
}

// Each step hands one block to the writer at the time it stands for:
// fetched blocks mixed, silence where no track has sound, nothing once the
// mixer has passed the end of the export.
TEST(ExportAudioMix, WritesOneBlockPerStepUpToTheEnd)
{
    ExportAudioRun run(4.5 * kBlockSeconds);
    const auto first = videoClip(0);
    const auto second = videoClip(2 * kBlockSeconds);
    const QString firstTrack = run.addTrack(first);
    const QString secondTrack = run.addTrack(second);
    run.rig.merge().addAudioDatas({block(constant(kBlock, 100), 0), block(constant(kBlock, 200), kBlockSeconds),
                             block(constant(kBlock, 300), 2 * kBlockSeconds)},
                            firstTrack);
    run.rig.merge().addAudioDatas({block(constant(kBlock, 1000), 0)}, secondTrack);

    for (int step = 0; step < 8; ++step)
        run.rig.mix.mergeAudioData();

    EXPECT_NEAR(run.rig.merge().location(), 5 * kBlockSeconds, 1e-6) << "the mixer stops at the end";
    const Samples expected = concatenated({constant(kBlock, 100), constant(kBlock, 200), constant(kBlock, 650),
                                           constant(kBlock, 0), constant(kBlock, 0)});
    const Samples& written = run.rig.recorder.sound;
    EXPECT_EQ(written, expected) << firstDifference(written, expected);
    // Each block is stamped with the time it starts at.
    ASSERT_EQ(run.rig.recorder.times.size(), 5u);
    for (size_t index = 0; index < run.rig.recorder.times.size(); ++index)
        EXPECT_NEAR(run.rig.recorder.times[index], double(index) * kBlockSeconds, 1e-5) << "block " << index;
}

// A GIF has no sound at all; without an audio codec the mixer still moves
// on (and frees what it hands out), but nothing reaches the writer.
TEST(ExportAudioMix, GifAndNoAudioCodecWriteNothing)
{
    struct Case
    {
        const char* name;
        bool gif;
        bool noCodec;
        double locationAfter;
    };
    for (const Case& c : {Case{"gif", true, false, 0.0}, Case{"no audio codec", false, true, 3 * kBlockSeconds}}) {
        SCOPED_TRACE(c.name);
        ExportAudioRun run(10 * kBlockSeconds, c.gif, c.noCodec);
        const QString track = run.addTrack(videoClip());
        run.rig.merge().addAudioDatas({block(constant(kBlock, 100), 0), block(constant(kBlock, 100), kBlockSeconds)}, track);
        for (int step = 0; step < 3; ++step)
            run.rig.mix.mergeAudioData();
        EXPECT_NEAR(run.rig.merge().location(), c.locationAfter, 1e-6);
        EXPECT_TRUE(run.rig.recorder.sound.empty());
    }
}

// The refill reads the sound of the video clips whose sound is mixed: a
// clip on a muted track and a clip whose sound lives in an audio source of
// its own add nothing; a reader that has stopped takes its clip out of the
// mix, and a track with 200 blocks waiting is not read further.
TEST(ExportAudioMix, RefillsOnlyFromClipsWhoseSoundIsMixed)
{
    const QString tone = toneFile(QStringLiteral("refill.wav"), 6);
    struct Case
    {
        const char* name;
        bool mutedTrack;
        bool separated;
        bool expectBlocks;
    };
    for (const Case& c : {Case{"plain clip", false, false, true}, Case{"muted track", true, false, false},
                          Case{"separated sound", false, true, false}}) {
        SCOPED_TRACE(c.name);
        const auto project = QVProject::create();
        const QVTrackItemPtr track = project->addTrack();
        track->setIsMute(c.mutedTrack);
        SoundRig rig(kRate, kBlock, 6, project);
        AudioMerge& merge = rig.merge();
        const auto clip = videoClip();
        clip->setTrackIndex(track->trackIndex());
        clip->setIsSeparateAudio(c.separated);
        std::shared_ptr<QVAssetDecode> decode = QVAssetDecode::initWithFilePath(tone, kRate, kBlock);
        ASSERT_TRUE(decode);
        decode->start();
        rig.states.stateOf(clip.get()).exportObj = decode;
        rig.mix.mixClipSound(clip, true);

        rig.mix.encodeAudio();
        const std::int64_t afterOne = merge.cacheAudioDataNumberWithId(clip->trackId());
        if (!c.expectBlocks) {
            EXPECT_EQ(afterOne, 0);
            continue;
        }
        // One read is 0.2 s of sound, give or take a decoded packet.
        EXPECT_GE(afterOne, std::int64_t(0.2 * kRate / kBlock) - 1);
        EXPECT_LE(afterOne, std::int64_t(0.3 * kRate / kBlock) + 1);
        for (int i = 0; i < 100; ++i)
            rig.mix.encodeAudio();
        const std::int64_t full = merge.cacheAudioDataNumberWithId(clip->trackId());
        EXPECT_GE(full, 200);
        EXPECT_LT(full, 200 + afterOne + 5) << "no read once 200 blocks wait";
        EXPECT_TRUE(rig.mix.mergeSources().contains(clip));
    }
}

TEST(ExportAudioMix, DropsAClipWhoseReaderHasStopped)
{
    const QString tone = toneFile(QStringLiteral("stopping.wav"), 2);
    SoundRig rig(kRate, kBlock, 2, QVProject::create());
    AudioMerge& merge = rig.merge();
    const auto clip = videoClip();
    std::shared_ptr<QVAssetDecode> decode = QVAssetDecode::initWithFilePath(tone, kRate, kBlock);
    ASSERT_TRUE(decode);
    decode->setAudioLastPosition(0.5f);
    decode->start();
    rig.states.stateOf(clip.get()).exportObj = decode;
    rig.mix.mixClipSound(clip, true);
    // A clip without a reader gives nothing and stays.
    const auto readerless = videoClip();
    rig.mix.mixClipSound(readerless, true);

    for (int i = 0; i < 20 && rig.mix.mergeSources().contains(clip); ++i)
        rig.mix.encodeAudio();
    EXPECT_EQ(rig.mix.mergeSources(), QList<QVSourcePtr>{readerless});
    const double cached = double(merge.cacheAudioDataNumberWithId(clip->trackId())) * kBlockSeconds;
    EXPECT_NEAR(cached, 0.5, 0.1);
    EXPECT_EQ(merge.cacheAudioDataNumberWithId(readerless->trackId()), 0);
}

// One clip at volume 1 without key frames: the written sound is the clip's
// own, sample for sample, and as long as the export within one block.
TEST(ExportAudioMix, OneClipKeepsItsSoundUnchanged)
{
    const double seconds = 1.0;
    const QString tone = toneFile(QStringLiteral("unchanged.wav"), seconds);
    ExportAudioRun run(seconds);
    const auto clip = videoClip();
    std::shared_ptr<QVAssetDecode> decode = QVAssetDecode::initWithFilePath(tone, kRate, kBlock);
    ASSERT_TRUE(decode);
    decode->start();
    run.rig.states.stateOf(clip.get()).exportObj = decode;
    run.rig.mix.mixClipSound(clip, true);

    while (run.rig.merge().location() <= seconds) {
        run.rig.mix.encodeAudio();
        run.rig.mix.mergeAudioData();
    }
    const Samples& written = run.rig.recorder.sound;
    const Samples original = wavSamples(tone);
    ASSERT_GE(original.size(), size_t(seconds * kRate) - kBlock);
    EXPECT_GE(written.size(), size_t(seconds * kRate));
    EXPECT_LE(written.size(), size_t(seconds * kRate) + kBlock);
    const size_t common = std::min(written.size(), original.size()) / kBlock * kBlock;
    const Samples writtenPart(written.begin(), written.begin() + long(common));
    const Samples originalPart(original.begin(), original.begin() + long(common));
    EXPECT_EQ(writtenPart, originalPart) << firstDifference(writtenPart, originalPart);
}
