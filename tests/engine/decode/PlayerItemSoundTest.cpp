#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"

#include "support/PlayerChecks.h"
#include "support/ToneAnalysis.h"
#include "tests/engine/decode/EffectSignals.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kItemSoundRate = 44100;

// A cached sound frame holding `samples` (interleaved) from `position` on.
QVAudioFramePtr itemSoundFrame(double position, double duration, const std::vector<float>& samples)
{
    auto frame = std::make_shared<QVAudioFrame>();
    frame->setPosition(position);
    frame->setDuration(duration);
    frame->setSamples(QByteArray(reinterpret_cast<const char*>(samples.data()),
                                 qsizetype(samples.size() * sizeof(float))));
    return frame;
}

// Samples that tell their place: the n-th is `first` + n / 65536.
std::vector<float> numberedSamples(std::size_t count, float first = 0)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = first + float(i) / 65536;
    return samples;
}

// What one fill of `frames` frames of `channels` channels gives; the buffer
// starts out full of a value no fill writes, so untouched samples show.
std::vector<float> fillOnce(QVPlayerItem& item, std::uint32_t frames, std::uint32_t channels = 1)
{
    std::vector<float> buffer(std::size_t(frames) * channels, -7.0f);
    item.audioCallbackFillData(buffer.data(), frames, channels);
    return buffer;
}

// The last second of the sound, once a suppressor has settled.
std::vector<float> lastSecond(const std::vector<float>& sound)
{
    return std::vector<float>(sound.end() - kItemSoundRate, sound.end());
}

bool allZero(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float v) { return v == 0.0f; });
}

// Items of the decoder engine, made from AVI files: a 1 kHz tone under a
// small picture, the same at 3840 x 2160, and the tone alone; and three
// seconds of a 440 Hz tone alone.
class PlayerItemSound : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        made = makeMovie("tone.avi", "160x120", 5) && makeMovie("4k.avi", "3840x2160", 0.4) &&
               makeSound("sound.avi", 1) && makeSound("a440.avi", 3, 440);
    }
    static void TearDownTestSuite() { folder.reset(); }
    void SetUp() override { ASSERT_TRUE(made) << "the test movies could not be made"; }

    static QString path(const QString& name) { return folder->filePath(name); }
    static QString toneSource(double seconds, int frequency = 1000)
    {
        return QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
            .arg(frequency)
            .arg(kItemSoundRate)
            .arg(seconds);
    }
    static bool makeSound(const QString& name, double seconds, int frequency = 1000)
    {
        return vdtest::runFfmpeg(
            {"-f", "lavfi", "-i", toneSource(seconds, frequency), "-c:a", "pcm_s16le", path(name)});
    }
    static bool makeMovie(const QString& name, const QString& size, double seconds)
    {
        return vdtest::runFfmpeg({"-f", "lavfi", "-i",
                                  QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(size).arg(seconds), "-f", "lavfi",
                                  "-i", toneSource(seconds), "-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le",
                                  path(name)});
    }
    static QVPlayerItemPtr item(const QString& name = QStringLiteral("tone.avi"))
    {
        QVPlayerItemPtr made = QVPlayerItem::create(path(name));
        EXPECT_TRUE(made) << name.toStdString();
        EXPECT_TRUE(made && made->videoDecode()) << "an AVI plays on the decoder engine";
        return made;
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline bool made = false;
};

TEST_F(PlayerItemSound, MutedFillGivesSilenceAndKeepsTheCache)
{
    const QVPlayerItemPtr player = item();
    ASSERT_TRUE(player);
    player->appendAudioFrames({itemSoundFrame(1.0, 0.04, std::vector<float>(1764, 0.5f))});
    player->setCurrentTime(1.0f);
    player->setIsMute(true);
    EXPECT_TRUE(allZero(fillOnce(*player, 256)));
    EXPECT_EQ(player->cacheAudioFrames().size(), 1);

    player->setIsMute(false);
    EXPECT_EQ(fillOnce(*player, 256), std::vector<float>(256, 0.5f)) << "the kept frame plays once unmuted";
}

TEST_F(PlayerItemSound, AFrameStartingWellAfterThePictureWaits)
{
    const QVPlayerItemPtr player = item();
    ASSERT_TRUE(player);
    struct Case
    {
        float picture;
        bool taken;
    };
    // The frame starts at 10.5 s: a tenth of a second or less ahead is near enough.
    for (const Case c : {Case{10.3f, false}, Case{10.45f, true}}) {
        SCOPED_TRACE(c.picture);
        player->clear();
        player->appendAudioFrames({itemSoundFrame(10.5, 0.04, std::vector<float>(1764, 0.25f))});
        player->setCurrentTime(c.picture);
        const std::vector<float> heard = fillOnce(*player, 128);
        EXPECT_EQ(heard, std::vector<float>(128, c.taken ? 0.25f : 0.0f));
        EXPECT_EQ(player->cacheAudioFrames().size(), c.taken ? 0 : 1);
    }
}

TEST_F(PlayerItemSound, FramesThatEndedBeforeThePictureAreDropped)
{
    const QVPlayerItemPtr player = item();
    ASSERT_TRUE(player);
    player->appendAudioFrames({itemSoundFrame(9.90, 0.04, std::vector<float>(1764, 0.25f)),
                               itemSoundFrame(10.0, 0.04, std::vector<float>(1764, 0.75f))});
    player->setCurrentTime(10.0f);
    EXPECT_EQ(fillOnce(*player, 1000), std::vector<float>(1000, 0.75f));
    EXPECT_TRUE(player->cacheAudioFrames().isEmpty());
}

TEST_F(PlayerItemSound, AfterASeekPlayStartsAtThePictureInsideTheFrame)
{
    // 10.02 s is half-way into a frame from 10.00 s lasting 0.04 s; its 1763
    // sample frames make the half fall between two of them, so the start is
    // rounded down to frame 881.
    constexpr std::size_t kFrames = 1763;
    struct Case
    {
        std::uint32_t channels;
        bool preSeek;
        std::size_t startFrame;
    };
    for (const Case c : {Case{1, true, 881}, Case{2, true, 881}, Case{1, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, preSeekTime " << c.preSeek);
        const QVPlayerItemPtr player = item();
        ASSERT_TRUE(player);
        const std::vector<float> samples = numberedSamples(kFrames * c.channels);
        player->appendAudioFrames({itemSoundFrame(10.0, 0.04, samples)});
        player->setCurrentTime(10.02f);
        player->setPreSeekTime(c.preSeek);
        const std::vector<float> heard = fillOnce(*player, 4, c.channels);
        const auto start = samples.begin() + long(c.startFrame * c.channels);
        EXPECT_EQ(heard, std::vector<float>(start, start + long(4 * c.channels)));
        EXPECT_FALSE(player->preSeekTime());
    }
}

TEST_F(PlayerItemSound, WithoutAPictureToFollowTheCachePlaysInOrder)
{
    // One frame long past and one far ahead of the clock: an item that
    // follows its picture drops the first and waits for the second.
    struct Case
    {
        const char* file;
        bool inOrder;
    };
    for (const Case c : {Case{"4k.avi", true}, Case{"sound.avi", true}, Case{"tone.avi", false}}) {
        SCOPED_TRACE(c.file);
        const QVPlayerItemPtr player = item(QString::fromLatin1(c.file));
        ASSERT_TRUE(player);
        const std::vector<float> past = numberedSamples(300, 0.25f);
        const std::vector<float> ahead = numberedSamples(200, 0.5f);
        player->appendAudioFrames({itemSoundFrame(0, 0.04, past), itemSoundFrame(100, 0.04, ahead)});
        player->setCurrentTime(50);
        // Two fills, the first ending inside the first frame.
        std::vector<float> heard = fillOnce(*player, 100);
        const std::vector<float> rest = fillOnce(*player, 450);
        heard.insert(heard.end(), rest.begin(), rest.end());

        std::vector<float> expected(550, 0.0f);
        if (c.inOrder) {
            std::copy(past.begin(), past.end(), expected.begin());
            std::copy(ahead.begin(), ahead.end(), expected.begin() + 300);
        }
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(player->cacheAudioFrames().size(), c.inOrder ? 0 : 1);
    }
}

TEST_F(PlayerItemSound, DecodedSoundCoversTheWantedLengthFromTheClockOn)
{
    const QVPlayerItemPtr player = item();
    ASSERT_TRUE(player);
    player->setCurrentTime(1.0f);
    const QList<QVAudioFramePtr> frames = player->readNextAudioFrames(0.25f);
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_GE(frames.first()->position(), 1.0 - 1e-4) << "sound before the clock is dropped";
    EXPECT_LT(frames.first()->position(), 1.1);
    double total = 0;
    std::vector<float> samples;
    for (const QVAudioFramePtr& frame : frames) {
        total += frame->duration();
        const auto* values = reinterpret_cast<const float*>(frame->samples().constData());
        EXPECT_NEAR(double(frame->samples().size()) / sizeof(float), frame->duration() * kItemSoundRate, 1);
        samples.insert(samples.end(), values, values + frame->samples().size() / qsizetype(sizeof(float)));
    }
    EXPECT_GE(total, 0.25);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(samples, 1, kItemSoundRate), 1000, 5);
    // The generator's tone has an amplitude of one eighth.
    EXPECT_NEAR(vdtest::ToneAnalysis::rms(samples, 1), 0.125 / std::sqrt(2.0), 0.002);
}

TEST_F(PlayerItemSound, SoundReadToTheEndIsNotReadAgain)
{
    const QVPlayerItemPtr player = item("sound.avi");
    ASSERT_TRUE(player);
    double total = 0;
    for (const QVAudioFramePtr& frame : player->readNextAudioFrames(5))
        total += frame->duration();
    EXPECT_NEAR(total, 1.0, 0.03);
    EXPECT_TRUE(player->readNextAudioFrames(5).isEmpty());
}

TEST_F(PlayerItemSound, ASoundOnlyItemIgnoresAPictureSize)
{
    const QVPlayerItemPtr player = item("sound.avi");
    ASSERT_TRUE(player);
    const QSizeF before = player->outputSize();
    const QVSize decoderBefore = player->videoDecode()->outputSize();
    for (const QSizeF& wanted : {QSizeF(1000, 1000), QSizeF(0, 0)}) {
        SCOPED_TRACE(testing::Message() << wanted.width() << " x " << wanted.height());
        player->setOutputSize(wanted);
        EXPECT_EQ(player->outputSize(), before);
        EXPECT_EQ(player->videoDecode()->outputSize().width, decoderBefore.width);
        EXPECT_EQ(player->videoDecode()->outputSize().height, decoderBefore.height);
    }
}

TEST_F(PlayerItemSound, EachItemRunsItsOwnEffects)
{
    // The equaliser keeps state from block to block: two items that play the
    // same sound with the same settings, block by block in turn, give the
    // same result only when neither disturbs the other's filters.
    const auto settings = std::make_shared<QVAudioRenderParameter>();
    settings->setEnableEQFilter(true);
    settings->setAudioPeakEffectType(QVAudioRenderParameter::kEQEffectCustom);
    settings->setS1KGain(12);
    const std::vector<float> tone = vdtest::ToneAnalysis::sine(1000, 0.25, kItemSoundRate, 1, 0.2);

    std::vector<std::shared_ptr<QVSource>> sources;
    std::vector<QVPlayerItemPtr> players;
    for (int i = 0; i < 2; ++i) {
        sources.push_back(QVSource::create());
        sources.back()->parameter()->setAudioRenderParameter(settings);
        players.push_back(item("sound.avi"));
        ASSERT_TRUE(players.back());
        players.back()->setSource(sources.back());
        players.back()->appendAudioFrames({itemSoundFrame(0, 0.2, tone)});
    }
    std::vector<float> first(512), second(512);
    for (int block = 0; block < 4; ++block) {
        SCOPED_TRACE(block);
        players[0]->renderAudio(first.data(), 512, 1);
        players[1]->renderAudio(second.data(), 512, 1);
        EXPECT_EQ(first, second);
    }
    EXPECT_GT(vdtest::ToneAnalysis::rms(first, 1), 2 * vdtest::ToneAnalysis::rms(tone, 1))
        << "the equaliser lifted the tone";
}

// The sound server asks for blocks of changing length (a few to a few
// hundred frames). Noise suppression must still let a steady tone through
// at its pitch, as loud as a suppressor fed whole frames leaves it; the
// mildest policy takes such a tone down by about 6 dB and no more.
TEST_F(PlayerItemSound, NoiseSuppressionKeepsAToneInBlocksOfAnyLength)
{
    constexpr double kSeconds = 2.9;
    const auto itemSound = [](const std::shared_ptr<QVAudioRenderParameter>& settings) {
        const QVPlayerItemPtr player = item("a440.avi");
        EXPECT_TRUE(player);
        if (!player)
            return std::vector<float>(kItemSoundRate);
        const std::shared_ptr<QVSource> source = QVSource::create();
        source->parameter()->setAudioRenderParameter(settings);
        player->setSource(source);
        player->appendAudioFrames(player->readNextAudioFrames(3));
        const std::uint32_t blockLengths[] = {9, 315, 128, 47, 256, 300, 64, 1};
        std::vector<float> heard;
        for (std::size_t i = 0; heard.size() < std::size_t(kSeconds * kItemSoundRate); ++i) {
            std::vector<float> block(blockLengths[i % std::size(blockLengths)]);
            player->renderAudio(block.data(), std::uint32_t(block.size()), 1);
            heard.insert(heard.end(), block.begin(), block.end());
        }
        return lastSecond(heard);
    };
    // The same tone through a suppressor of its own, a 10 ms frame at a time.
    const auto wholeFramesSound = [](int level) {
        QVAudioEffectManager effects;
        std::vector<std::int16_t> samples = vdtest::EffectSignals::toSixteenBit(
            vdtest::ToneAnalysis::sine(440, 0.125, kItemSoundRate, 1, kSeconds));
        for (std::size_t start = 0; start + 441 <= samples.size(); start += 441)
            EXPECT_TRUE(effects.webrtcDenoiseProcessOnChannel(samples.data() + start, 441, level, 0));
        return lastSecond(vdtest::EffectSignals::toFloat(samples));
    };
    using vdtest::ToneAnalysis;
    const double plain = ToneAnalysis::rms(itemSound(std::make_shared<QVAudioRenderParameter>()), 1);
    EXPECT_NEAR(plain, 0.125 / std::sqrt(2.0), 0.002);
    for (const int level : {0, 3}) {
        SCOPED_TRACE(level);
        const auto settings = std::make_shared<QVAudioRenderParameter>();
        settings->setEnableDenoise(true);
        settings->setDenoiseLevel(level);
        const std::vector<float> suppressed = itemSound(settings);
        const auto silent = std::count(suppressed.begin(), suppressed.end(), 0.0f);
        EXPECT_LT(silent, std::ptrdiff_t(suppressed.size() / 100));
        EXPECT_NEAR(ToneAnalysis::frequency(suppressed, 1, kItemSoundRate), 440, 5);
        const double loudness = ToneAnalysis::rms(suppressed, 1);
        const double steadyLoudness = ToneAnalysis::rms(wholeFramesSound(level), 1);
        EXPECT_NEAR(vdtest::EffectSignals::decibels(loudness / steadyLoudness), 0, 1);
        if (level == 0) {
            EXPECT_GT(vdtest::EffectSignals::decibels(loudness / plain), -8);
        }
    }
}

// Plays through the test sound server's speakers and listens to them.
class PlayerItemSoundHeard : public PlayerItemSound
{
protected:
    void SetUp() override
    {
        PlayerItemSound::SetUp();
        ASSERT_TRUE(vdtest::SpeakersMonitor::makeDefaultOutput());
    }
    static std::vector<float> listen(double seconds) { return vdtest::SpeakersMonitor::listen(seconds); }
};

TEST_F(PlayerItemSoundHeard, PlaysTheToneAtItsPitchVolumeAndMute)
{
    constexpr int kRate = vdtest::SpeakersMonitor::kRate;
    const QVPlayerItemPtr player = item();
    ASSERT_TRUE(player);
    player->play();
    ASSERT_TRUE(vdtest::waitForSpeakersLevel([](double level) { return level > 0.05; }));
    const std::vector<float> full = listen(0.6);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(vdtest::ToneAnalysis::longestSoundingRun(full, 1), 1, kRate), 1000,
                5);
    const double loud = vdtest::ToneAnalysis::rms(full, 1);
    EXPECT_GT(loud, 0.05);

    player->setVolume(0.5f);
    const auto decibelsDown = [loud](double level) {
        return vdtest::SpeakersMonitor::decibels(level / loud);
    };
    EXPECT_TRUE(vdtest::waitForSpeakersLevel(
        [&](double level) { return std::abs(decibelsDown(level) + 6.02) < 1.0; }));
    EXPECT_NEAR(decibelsDown(vdtest::ToneAnalysis::rms(listen(0.6), 1)), -6.02, 1.0);
    player->setIsMute(true);
    EXPECT_TRUE(vdtest::waitForSpeakersLevel([](double level) { return level < 1e-4; }));
    EXPECT_LT(vdtest::ToneAnalysis::rms(listen(0.4), 1), 1e-4) << "muted";
    player->stop();
}

} // namespace
