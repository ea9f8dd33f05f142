#include "app/airplay/ZTRecorder.h"

#include "platform/media/AudioFileReader.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace ztrecorder_test {

using app::ZTRecorder;
using platform::media::AudioFileReader;
using platform::media::AudioTrackInfo;

// Packets whose every 16-bit sample counts up from `first`, so that order and
// completeness show in the file.
QByteArray countingPacket(int first, int samples)
{
    QByteArray bytes(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian(qint16(first + i), bytes.data() + 2 * i);
    return bytes;
}

quint32 sizeAt(const QByteArray& file, int offset)
{
    return qFromLittleEndian<quint32>(file.constData() + offset);
}

class ZTRecorderTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(ZTRecorderTest, OneSecondOfCdSoundIsOneSecondAndReadsBackAsWritten)
{
    const QString path = dir.filePath("segment.wav");
    auto recorder = ZTRecorder::initWithAudioPath(path, 44100, 2, 16);
    // 176,400 bytes in packets of 352 stereo frames, the last one short.
    QByteArray all;
    for (int first = 0; all.size() < 176400; first += 704) {
        QByteArray packet = countingPacket(first, 704).left(176400 - int(all.size()));
        all += packet;
        recorder->appendData(packet);
    }
    recorder->appendData(QByteArray()); // writes nothing
    recorder->stopRecord();
    EXPECT_FLOAT_EQ(recorder->duration(), 1.0f);

    const QByteArray file = vdtest::readFile(path);
    ASSERT_EQ(file.size(), 44 + 176400);
    EXPECT_EQ(file.left(4), "RIFF");
    EXPECT_EQ(sizeAt(file, 4), 36u + 176400u);
    EXPECT_EQ(file.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(sizeAt(file, 24), 44100u);
    EXPECT_EQ(sizeAt(file, 28), 176400u); // bytes a second
    EXPECT_EQ(sizeAt(file, 40), 176400u);
    EXPECT_EQ(file.mid(44), all);

    std::vector<float> samples;
    AudioTrackInfo info;
    platform::Error error;
    ASSERT_TRUE(AudioFileReader::readAll(path, 0, 0, samples, &info, &error))
        << error.message().toStdString();
    EXPECT_EQ(info.codecName, "pcm_s16le");
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(samples.size(), 88200u);
    EXPECT_FLOAT_EQ(samples[1000] * 32768.0f, 1000.0f);
}

TEST_F(ZTRecorderTest, BufferedPacketsLandInOrderBeforeLaterOnesAndStopWaitsForThemAll)
{
    // A path with spaces, as the user's folders may have.
    const QString path = dir.filePath("Cache Files/A B-0.wav");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Cache Files")));
    auto recorder = ZTRecorder::initWithAudioPath(path, 48000, 2, 16);
    for (const char* packet : {"first", "second", "third", "fourth"})
        recorder->appendData(packet);
    // Many writes still queued when the stop comes: every one is in the file
    // and in its sizes.
    QByteArray later;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray packet = countingPacket(i * 480, 960);
        later += packet;
        recorder->appendData(packet);
    }
    recorder->stopRecord();
    recorder->appendData("after the stop");
    recorder->stopRecord();

    const QByteArray file = vdtest::readFile(path);
    const QByteArray expected = "firstsecondthirdfourth" + later;
    EXPECT_EQ(sizeAt(file, 40), quint32(expected.size()));
    EXPECT_EQ(sizeAt(file, 4), quint32(36 + expected.size()));
    EXPECT_TRUE(file.mid(44) == expected)
        << "file holds " << file.size() - 44 << " bytes of " << expected.size();
}

TEST_F(ZTRecorderTest, AFileThatCannotBeMadeTakesWritesAndRecordsNothing)
{
    auto recorder = ZTRecorder::initWithAudioPath(dir.filePath("no such folder/segment.wav"), 44100, 2, 16);
    recorder->appendData(countingPacket(0, 1000));
    recorder->stopRecord();
    EXPECT_EQ(recorder->duration(), 0.0f);
    EXPECT_FALSE(QFile::exists(dir.filePath("no such folder/segment.wav")));
}

TEST_F(ZTRecorderTest, ARecorderDroppedWithoutAStopLeavesACompleteFile)
{
    const QString path = dir.filePath("dropped.wav");
    ZTRecorder::initWithAudioPath(path, 44100, 1, 16)->appendData(countingPacket(0, 441));
    const QByteArray file = vdtest::readFile(path);
    EXPECT_EQ(file.size(), 44 + 882);
    EXPECT_EQ(sizeAt(file, 40), 882u);
}

} // namespace ztrecorder_test
