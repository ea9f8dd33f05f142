#include "app/airplay/AirRecordingDelivery.h"
#include "app/airplay/AirSoundSegments.h"

#include "platform/media/AudioFileReader.h"
#include "tests/support/Files.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ToneAnalysis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace air_recording_sound_test {

using app::AirRecordingDelivery;
using app::AirRecordingResult;
using app::AirSoundFormat;
using app::AirSoundSegments;
using app::SoundSegment;
using platform::media::AudioFileReader;
using platform::media::AudioTrackInfo;

constexpr int kSampleRate = 44100;
constexpr int kFramesPerPacket = 352;
const AirSoundFormat kFormat{kSampleRate, 2, 16, kFramesPerPacket};

// Packets of a stereo 16-bit tone, as the sender delivers them.
QList<QByteArray> tonePackets(double seconds, double frequency = 440, double amplitude = 0.5)
{
    QList<QByteArray> packets;
    const auto frames = qint64(seconds * kSampleRate);
    for (qint64 start = 0; start < frames; start += kFramesPerPacket) {
        const qint64 count = std::min<qint64>(kFramesPerPacket, frames - start);
        QByteArray pcm(count * 4, Qt::Uninitialized);
        for (qint64 f = 0; f < count; ++f) {
            const auto v =
                qint16(amplitude * 32767 * std::sin(2 * M_PI * frequency * double(start + f) / kSampleRate));
            qToLittleEndian(v, pcm.data() + 4 * f);
            qToLittleEndian(v, pcm.data() + 4 * f + 2);
        }
        packets.append(pcm);
    }
    return packets;
}

// Segments on a timeline that is the packets' own clock.
AirSoundSegments::Timeline sameClock()
{
    return [](double moment) { return moment; };
}

double packetSeconds(const QByteArray& pcm)
{
    return double(pcm.size()) / 4 / kSampleRate;
}

// One segment of tone from `begin` to `end` on the timeline, each packet
// arriving as it is due.
void recordTone(AirSoundSegments& segments, double begin, double end)
{
    segments.startAudioRecord(begin, kFormat);
    double due = begin;
    for (const QByteArray& pcm : tonePackets(end - begin)) {
        segments.appendPacket(pcm, due);
        due += packetSeconds(pcm);
    }
    segments.stopAudioRecord(end);
}

// The left channel of a file's sound at the sender's rate.
std::vector<float> leftChannel(const QString& path, AudioTrackInfo* info = nullptr)
{
    std::vector<float> stereo;
    EXPECT_TRUE(AudioFileReader::readAll(path, kSampleRate, 2, stereo, info));
    std::vector<float> left(stereo.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = stereo[2 * i];
    return left;
}

// Root mean square of the mono sound from `from` to `to` seconds.
double level(const std::vector<float>& mono, double from, double to)
{
    const auto begin = mono.begin() + long(from * kSampleRate);
    const auto end = mono.begin() + std::min(long(mono.size()), long(to * kSampleRate));
    return begin < end ? vdtest::ToneAnalysis::rms(std::vector<float>(begin, end), 1) : 0.0;
}

struct Merged
{
    QString path;
    std::optional<platform::Error> error;
};

Merged merge(const QList<SoundSegment>& segments)
{
    Merged merged;
    bool answered = false;
    AirSoundSegments::combineAudioFiles(
        segments, [&](const QString& path, const std::optional<platform::Error>& error) {
            merged = {path, error};
            answered = true;
        });
    EXPECT_TRUE(vdtest::waitUntil([&] { return answered; }, 60000));
    return merged;
}

AirRecordingResult deliver(const AirRecordingDelivery::Recorded& recorded)
{
    std::optional<AirRecordingResult> result;
    AirRecordingDelivery::deliver(recorded, [&](const AirRecordingResult& r) { result = r; });
    EXPECT_TRUE(vdtest::waitUntil([&] { return result.has_value(); }, 60000));
    return result.value_or(AirRecordingResult());
}

class AirRecordingSoundTest : public ::testing::Test
{
protected:
    QString base() const { return dir.filePath("Cache Files/N.wav"); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dir.filePath("Cache Files"))); }

    QTemporaryDir dir;
};

TEST_F(AirRecordingSoundTest, SegmentsFollowTheStreamAndMergeWithSilenceBetween)
{
    AirSoundSegments segments(base(), sameClock());
    // No stream, no segment.
    segments.startAudioRecord(0, std::nullopt);
    EXPECT_FALSE(segments.isRecordingSegment());

    recordTone(segments, 0.0, 12.5);
    recordTone(segments, 20.0, 30.0);
    const QList<SoundSegment> files = segments.audioFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], (SoundSegment{dir.filePath("Cache Files/N-0.wav"), 0.0, 12.5}));
    EXPECT_EQ(files[1], (SoundSegment{dir.filePath("Cache Files/N-1.wav"), 20.0, 30.0}));

    // FFmpeg reads each segment whole.
    for (const SoundSegment& segment : files) {
        AudioTrackInfo info;
        std::vector<float> samples;
        ASSERT_TRUE(AudioFileReader::readAll(segment.path, 0, 0, samples, &info));
        EXPECT_EQ(info.codecName, "pcm_s16le");
        EXPECT_NEAR(double(samples.size()) / 2 / kSampleRate, segment.endDuration - segment.beginDuration,
                    0.01);
    }

    const Merged merged = merge(files);
    ASSERT_FALSE(merged.error) << merged.error->message().toStdString();
    EXPECT_EQ(merged.path, dir.filePath("Cache Files/N-0-final.m4a"));
    AudioTrackInfo info;
    const std::vector<float> mono = leftChannel(merged.path, &info);
    EXPECT_EQ(info.codecName, "aac");
    EXPECT_NEAR(info.duration, 30.0, 0.1);
    const double tone = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(level(mono, 0.1, 12.4), tone, 0.05);
    EXPECT_LT(level(mono, 12.6, 19.9), 0.005);
    EXPECT_NEAR(level(mono, 20.1, 29.9), tone, 0.05);
    // The merge leaves the segments to the delivery.
    EXPECT_TRUE(QFile::exists(files[0].path));
}

// A segment holds the sound that arrives while it is open and not paused.
TEST_F(AirRecordingSoundTest, ASegmentTakesTheSoundArrivingWhileItIsOpenAndSkipsPausedSound)
{
    AirSoundSegments segments(base(), sameClock());
    segments.appendPacket(QByteArray(8, 'b'), 1.0);
    segments.startAudioRecord(1.5, kFormat);
    segments.appendPacket(QByteArray(8, 'c'), 1.5);
    segments.appendPacket(QByteArray(8, 'd'), 1.6);
    segments.setPaused(true);
    segments.appendPacket(QByteArray(8, 'p'), 1.7);
    segments.setPaused(false);
    segments.appendPacket(QByteArray(8, 'e'), 1.8);
    segments.stopAudioRecord(4.0);
    segments.appendPacket(QByteArray(8, 'f'), 4.1);

    const QList<SoundSegment> files = segments.audioFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].beginDuration, 1.5);
    EXPECT_EQ(vdtest::readFile(files[0].path).mid(44), QByteArray("ccccccccddddddddeeeeeeee"));
}

// The sound is placed where it was sent, as the pictures are placed where
// their packets arrived, however late its packets were read.
TEST_F(AirRecordingSoundTest, ASegmentsSoundLiesWhereItWasSentWhenItsPacketsAreReadLate)
{
    struct Case
    {
        const char* name;
        double sentFrom;    // when the segment's first sound was sent
        double toneFrom;    // when its tone begins (silence before)
        double readAllUpTo; // every packet sent before was read only then
    };
    // The segment opens at 1.0 and closes at 3.0.
    const Case cases[] = {
        {"sound that waited to be read as the segment opened", 0.8, 1.5, 1.3},
        {"sound that began after the segment opened", 1.4, 1.6, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        ASSERT_TRUE(QDir().mkpath(folder.filePath("Cache Files")));
        AirSoundSegments segments(folder.filePath("Cache Files/N.wav"), sameClock());
        segments.startAudioRecord(1.0, kFormat);
        QList<QByteArray> packets(qsizetype((c.toneFrom - c.sentFrom) * kSampleRate / kFramesPerPacket),
                                  QByteArray(kFramesPerPacket * 4, '\0'));
        packets += tonePackets(3.0 - c.toneFrom);
        double sent = c.sentFrom;
        for (const QByteArray& pcm : packets) {
            segments.appendPacket(pcm, std::max(sent, c.readAllUpTo) + 0.002);
            sent += packetSeconds(pcm);
        }
        segments.stopAudioRecord(3.0);

        const Merged merged = merge(segments.audioFiles());
        ASSERT_FALSE(merged.error.has_value()) << merged.error->message().toStdString();
        const std::vector<float> mono = leftChannel(merged.path);
        const double tone = 0.5 / std::sqrt(2.0);
        // Within a few hundredths of a second of where it was sent.
        EXPECT_LT(level(mono, c.toneFrom - 0.1, c.toneFrom - 0.02), 0.005);
        EXPECT_NEAR(level(mono, c.toneFrom + 0.02, c.toneFrom + 0.1), tone, 0.05);
        EXPECT_NEAR(level(mono, c.toneFrom + 0.1, 2.95), tone, 0.05);
    }
}

enum class Ending { Mux, NoSegments, FailedMerge, FailedMux, Declined };

struct DeliveryCase
{
    const char* name;
    Ending ending;
    bool videoKept;    // the recorded movie is still there afterwards
    bool segmentsKept; // the WAV segments are
    bool soundHanded;  // the merged sound is handed on beside the movie
    bool errored;
};

TEST_F(AirRecordingSoundTest, DeliveryHandsOnWhatExistsAndRemovesOnlyWhatLivesOnElsewhere)
{
    const DeliveryCase cases[] = {
        {"mux", Ending::Mux, false, false, false, false},
        {"no segments", Ending::NoSegments, true, true, false, false},
        {"failed merge", Ending::FailedMerge, true, true, false, true},
        {"failed mux", Ending::FailedMux, true, false, true, true},
        {"declined", Ending::Declined, true, true, false, false},
    };
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString video = folder.filePath("N.mp4");
        if (c.ending == Ending::FailedMux) {
            ASSERT_TRUE(vdtest::writeFile(video, "not a movie"));
        }
        else
            ASSERT_TRUE(vdtest::makeMedia(video, {.seconds = 3.0}));

        AirSoundSegments segments(folder.filePath("N.wav"), sameClock());
        if (c.ending != Ending::NoSegments)
            recordTone(segments, 0.5, 2.5);
        const QList<SoundSegment> files = segments.audioFiles();
        if (c.ending == Ending::FailedMerge) {
            ASSERT_TRUE(vdtest::writeFile(files[0].path, "not a sound file"));
        }

        const Merged merged = merge(files);
        EXPECT_EQ(bool(merged.error), c.ending == Ending::FailedMerge);
        const AirRecordingDelivery::Recorded recorded{video, std::nullopt, files, merged.path, merged.error};
        const AirRecordingResult result =
            c.ending == Ending::Declined ? AirRecordingDelivery::declined(recorded) : deliver(recorded);

        EXPECT_EQ(QFile::exists(video), c.videoKept);
        for (const SoundSegment& segment : files)
            EXPECT_EQ(QFile::exists(segment.path), c.segmentsKept);
        EXPECT_EQ(bool(result.error), c.errored);
        if (c.ending == Ending::FailedMerge) {
            EXPECT_EQ(result.error, merged.error);
        }
        EXPECT_EQ(result.audioPath, c.soundHanded ? merged.path : QString());
        switch (c.ending) {
        case Ending::Mux: {
            EXPECT_EQ(result.videoPath, folder.filePath("N-final.mp4"));
            EXPECT_FALSE(QFile::exists(merged.path));
            const std::vector<float> mono = leftChannel(result.videoPath);
            EXPECT_LT(level(mono, 0.0, 0.4), 0.005);
            EXPECT_GT(level(mono, 0.6, 2.4), 0.3);
            break;
        }
        case Ending::Declined:
            EXPECT_TRUE(result.videoPath.isEmpty());
            EXPECT_TRUE(QFile::exists(merged.path));
            break;
        default:
            EXPECT_EQ(result.videoPath, video);
            EXPECT_FALSE(QFile::exists(folder.filePath("N-final.mp4")));
        }
    }
}

TEST_F(AirRecordingSoundTest, AMovieCutShortStillGetsItsSoundAndSaysSo)
{
    const QString video = dir.filePath("N.mp4");
    ASSERT_TRUE(vdtest::makeMedia(video, {.seconds = 2.0}));
    AirSoundSegments segments(dir.filePath("N.wav"), sameClock());
    recordTone(segments, 0.0, 2.0);
    const Merged merged = merge(segments.audioFiles());
    const platform::Error unfinished = platform::Error::make("EncoderFinishWatch", 1, "not finished");
    const AirRecordingResult result =
        deliver({video, unfinished, segments.audioFiles(), merged.path, merged.error});
    EXPECT_EQ(result.videoPath, dir.filePath("N-final.mp4"));
    EXPECT_EQ(result.error, unfinished);

    // No movie at all: the sound alone, with the reason.
    AirSoundSegments other(dir.filePath("M.wav"), sameClock());
    recordTone(other, 0.0, 1.0);
    const Merged again = merge(other.audioFiles());
    const AirRecordingResult soundOnly =
        deliver({QString(), unfinished, other.audioFiles(), again.path, again.error});
    EXPECT_TRUE(soundOnly.videoPath.isEmpty());
    EXPECT_EQ(soundOnly.audioPath, again.path);
    EXPECT_EQ(soundOnly.error, unfinished);
}

} // namespace air_recording_sound_test
