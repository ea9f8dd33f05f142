#include "DecoderFixtures.h"
#include "SpeedCurveCases.h"

#include "engine/decode/QVAVFrameConvert.h"
#include "engine/decode/VideoDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace engine;
using decodetest::decoderFixture;
using decodetest::recordPicture;
using decodetest::referencePicture;

namespace {

// The current picture's planes, the record released.
QByteArray currentPicture(VideoDecode& decoder, float* time = nullptr)
{
    AVFrameData record = decoder.currentVideoFrame();
    const QByteArray picture = recordPicture(record);
    if (time)
        *time = record.time;
    releaseFrame(record);
    return picture;
}

std::vector<AVSpeedNode> speedNodes(const std::vector<speedcurves::SpeedPoint>& curve)
{
    std::vector<AVSpeedNode> nodes;
    for (const speedcurves::SpeedPoint& point : curve)
        nodes.push_back({point.sourceStart, point.speed, 0});
    return nodes;
}

struct ExactFrameCase
{
    const char* fixture;
    double seconds; // a frame's own time

    // FFmpeg's program seeks in a program stream only roughly: there the
    // reference is the frame counted from the start.
    QByteArray reference(const QString& path) const
    {
        if (QString(fixture).endsWith(".mpg"))
            return decodetest::referencePictureAtIndex(path, int(std::lround(seconds * 25)));
        return referencePicture(path, seconds);
    }
};

// Times in every kind of file: the first frame, inside a group of pictures,
// just before a key frame and the last frame; deep into a group of more than
// a thousand pictures.
const ExactFrameCase kExactFrameCases[] = {
    {"h264.mp4", 0},     {"h264.mp4", 1.48},  {"h264.mp4", 2.96},   {"h264.mp4", 3.96},  {"h264.mov", 1.48},
    {"h264.mkv", 1.48},  {"h264.mkv", 3.96},  {"hevc.mp4", 1.28},   {"hevc.mkv", 0.96},  {"hevc.mov", 1.96},
    {"mpeg4.mp4", 1.28}, {"mpeg4.mkv", 0.96}, {"mpeg4.mov", 1.96},  {"vp9.webm", 1.36},  {"vp9.webm", 1.96},
    {"mpeg2.mpg", 1.32}, {"mpeg2.mpg", 0.44}, {"longgop.mp4", 9.5}, {"120fps.mp4", 1.5}, {"9.9s.mp4", 9.0},
};

} // namespace

TEST(VideoDecodeRead, FrameAtTimeIsTheExactFrame)
{
    for (const ExactFrameCase& c : kExactFrameCases) {
        SCOPED_TRACE(std::string(c.fixture) + " at " + std::to_string(c.seconds));
        const QString path = decoderFixture(c.fixture);
        const QByteArray expected = c.reference(path);
        ASSERT_FALSE(expected.isEmpty());
        VideoDecode decoder;
        ASSERT_TRUE(decoder.openFile(path, 2, 44100));
        ASSERT_TRUE(decoder.readFrameAtTime(float(c.seconds)));
        float time = -1;
        EXPECT_TRUE(currentPicture(decoder, &time) == expected);
        EXPECT_NEAR(time, c.seconds, 0.001);
        EXPECT_EQ(decoder.frameIndex(), std::int64_t(decoder.indexRate() * float(c.seconds)));
        // A record that borrows the planes shows the same picture.
        AVFrameData borrowed = decoder.currentVideoFrame(true);
        EXPECT_TRUE(recordPicture(borrowed) == expected);
        releaseFrame(borrowed);
    }
}

TEST(VideoDecodeRead, AccurateSeekGivesTheExactFrame)
{
    for (const ExactFrameCase& c : kExactFrameCases) {
        SCOPED_TRACE(std::string(c.fixture) + " at " + std::to_string(c.seconds));
        const QString path = decoderFixture(c.fixture);
        VideoDecode decoder;
        ASSERT_TRUE(decoder.openFile(path, 2, 44100));
        // From a decoded frame elsewhere, so that the seek has to move.
        const float away = c.seconds > 1 ? 0 : 1.5f;
        ASSERT_TRUE(decoder.readFrameAtTime(away));
        ASSERT_TRUE(decoder.seek(true, false, float(c.seconds)));
        float time = -1;
        EXPECT_TRUE(currentPicture(decoder, &time) == c.reference(path));
        EXPECT_NEAR(time, c.seconds, 0.001);
    }
}

TEST(VideoDecodeRead, SeekThatIsNotAccurateShowsTheKeyFrameBefore)
{
    const struct
    {
        const char* fixture;
        float target;
        double keyFrame;
    } cases[] = {
        {"h264.mp4", 2.5f, 2.0},
        {"h264.mkv", 3.98f, 3.0},
        {"hevc.mp4", 1.7f, 1.0},
        {"longgop.mp4", 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = decoderFixture(c.fixture);
        VideoDecode decoder;
        ASSERT_TRUE(decoder.openFile(path, 2, 44100));
        ASSERT_TRUE(decoder.seek(false, false, c.target));
        float time = -1;
        EXPECT_TRUE(currentPicture(decoder, &time) == referencePicture(path, c.keyFrame));
        EXPECT_NEAR(time, c.keyFrame, 0.001);
    }
}

TEST(VideoDecodeRead, NextFrameAfterASeekIsTheFollowingFrame)
{
    // Frame times such as 0.04 s times 25 frames per second come out a hair
    // under a whole frame in floating point; the frame count must not.
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("h264.mp4"), 2, 44100));
    for (int frame = 0; frame < 99; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(decoder.seek(true, false, float(frame) / 25));
        ASSERT_TRUE(decoder.readNextFrame());
        float time = -1;
        currentPicture(decoder, &time);
        EXPECT_NEAR(time, float(frame + 1) / 25, 0.001);
    }
}

TEST(VideoDecodeRead, NextFrameHandsEveryFrameInOrderThenStops)
{
    // Play at the file's pace hands over to a decoder on fewer threads at a
    // key frame: from the start, and after a seek into the middle of a group.
    struct Case
    {
        VideoDecode::ReadPace pace;
        int seekToFrame; // -1: none
    };
    const Case cases[] = {{VideoDecode::ReadPace::Free, -1},
                          {VideoDecode::ReadPace::RealTime, -1},
                          {VideoDecode::ReadPace::RealTime, 30}};
    for (const char* fixture : {"h264.mp4", "hevc.mkv", "vp9.webm", "mpeg4.mkv", "0.6s.mp4"}) {
        const QString path = decoderFixture(fixture);
        const QByteArray expected = decodetest::referencePictures(path);
        const qsizetype pictureBytes = 320 * 240 * 3 / 2;
        ASSERT_GT(expected.size(), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << fixture << " real time " << (c.pace == VideoDecode::ReadPace::RealTime)
                         << " from frame " << c.seekToFrame);
            VideoDecode decoder;
            ASSERT_TRUE(decoder.openFile(path, 2, 44100));
            qsizetype offset = 0;
            if (c.seekToFrame >= 0 && qsizetype(c.seekToFrame) * pictureBytes < expected.size()) {
                ASSERT_TRUE(decoder.seek(true, false, float(c.seekToFrame) / 25));
                offset = qsizetype(c.seekToFrame + 1) * pictureBytes;
            }
            float lastTime = -1;
            while (decoder.readNextFrame(c.pace)) {
                float time = -1;
                const QByteArray picture = currentPicture(decoder, &time);
                ASSERT_LT(offset, expected.size());
                EXPECT_TRUE(picture == expected.mid(offset, pictureBytes)) << "frame at " << time;
                EXPECT_GT(time, lastTime);
                lastTime = time;
                offset += pictureBytes;
            }
            EXPECT_EQ(offset, expected.size());
            // The last frame stays current past the end.
            EXPECT_FALSE(decoder.readNextFrame(c.pace));
            EXPECT_TRUE(currentPicture(decoder) == expected.right(pictureBytes));
        }
    }
}

TEST(VideoDecodeRead, PlanesAreCopiedWhenRowsArePackedAndScaledOtherwise)
{
    const struct
    {
        const char* fixture;
        QVSize outputSize; // 0: the video's own
        bool copiedPlanes;
        bool equalsReference;
    } cases[] = {
        {"longgop.mp4", {}, true, true},
        {"h264.mp4", {}, false, true}, // the decoder pads rows of 320 to 384
        {"yuv422p.mkv", {}, false, false},
        {"h264.mp4", {160, 120}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = decoderFixture(c.fixture);
        VideoDecode decoder;
        ASSERT_TRUE(decoder.openFile(path, 2, 44100));
        if (c.outputSize.width > 0)
            decoder.setOutputSize(c.outputSize);
        ASSERT_TRUE(decoder.readFrameAtTime(0.4f));
        AVFrameData record = decoder.currentVideoFrame();
        EXPECT_EQ(record.kind, AVFrameData::PlanarYUV420);
        EXPECT_EQ(record.width, int(decoder.outputSize().width));
        EXPECT_EQ(record.height, int(decoder.outputSize().height));
        EXPECT_TRUE(record.planesAllocated);
        EXPECT_EQ(record.chromaAllocated, c.copiedPlanes);
        EXPECT_GE(record.stride0, record.width);
        EXPECT_GE(record.stride1, (record.width + 1) / 2);
        const QByteArray picture = recordPicture(record);
        const QByteArray expected = referencePicture(path, 0.4);
        if (c.equalsReference) {
            EXPECT_TRUE(picture == expected);
        } else if (c.outputSize.width == 0) {
            // 4:2:2 comes out as 4:2:0 of the same size, close to FFmpeg's
            // own conversion (which filters differently).
            ASSERT_EQ(picture.size(), expected.size());
            int largestDifference = 0;
            for (qsizetype i = 0; i < picture.size(); ++i)
                largestDifference = std::max(largestDifference, std::abs(int(std::uint8_t(picture[i])) -
                                                                         int(std::uint8_t(expected[i]))));
            EXPECT_LE(largestDifference, 16);
        } else {
            EXPECT_EQ(picture.size(), 160 * 120 * 3 / 2);
        }
        releaseFrame(record);
    }
}

TEST(VideoDecodeRead, AFrameOfABorrowedPictureKeepsItWhileTheDecoderReadsOn)
{
    const QString path = decoderFixture("longgop.mp4");
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(path, 2, 44100));
    ASSERT_TRUE(decoder.readFrameAtTime(0.4f));
    AVFrameData record = decoder.currentVideoFrame(true);
    const QVYUVFramePtr frame = QVAVFrameConvert::yuvFrameFromData(record);
    releaseFrame(record);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->sharesPlanes());
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(decoder.readNextFrame());
    EXPECT_TRUE(frame->luma() + frame->chromaB() + frame->chromaR() == referencePicture(path, 0.4));
}

TEST(VideoDecodeRead, RGBFrameAtTheOutputSize)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("rotated.mp4"), 2, 44100));
    decoder.setOutputSize({64, 48});
    ASSERT_TRUE(decoder.readFrameAtTime(2.0f));
    AVFrameData rgb = decoder.currentRGBFrame();
    EXPECT_EQ(rgb.kind, AVFrameData::PackedRGB);
    EXPECT_EQ(rgb.width, 64);
    EXPECT_EQ(rgb.height, 48);
    EXPECT_EQ(rgb.size, 64 * 48 * 3);
    ASSERT_NE(rgb.data, nullptr);
    EXPECT_FALSE(rgb.planesAllocated);
    EXPECT_FLOAT_EQ(rgb.time, 2.0f);
    EXPECT_FLOAT_EQ(rgb.displayTime, 2.0f);
    EXPECT_NEAR(rgb.duration, 0.04f, 1e-5f);
    EXPECT_FLOAT_EQ(rgb.rotation, decoder.rotation());
    // The test pattern is not one colour.
    const auto* pixels = static_cast<const std::uint8_t*>(rgb.data);
    EXPECT_FALSE(std::all_of(pixels, pixels + rgb.size, [&](std::uint8_t v) { return v == pixels[0]; }));
    std::free(rgb.data);

    decoder.setRgbTimeMode(2);
    decoder.setPresetTime(0.5);
    AVFrameData preset = decoder.currentRGBFrame();
    EXPECT_FLOAT_EQ(preset.displayTime, 0.5f);
    std::free(preset.data);
}

TEST(VideoDecodeRead, SpeedCurveMappings)
{
    for (const speedcurves::SpeedCurveCase& c : speedcurves::speedCurveCases()) {
        SCOPED_TRACE(c.name);
        VideoDecode decoder;
        decoder.setSpeedSegments(speedNodes(c.curve), 0);
        EXPECT_NEAR(decoder.outputToSourceTime(c.outputTime), c.sourceTime, 1e-4);
        EXPECT_NEAR(decoder.sourceToOutputTime(c.sourceTime), c.outputTime, 1e-4);
        EXPECT_FLOAT_EQ(decoder.speedAtOutputTime(c.outputTime), c.speedAtOutput);
        EXPECT_FLOAT_EQ(decoder.speedAtSourceTime(c.sourceTime), c.speedAtSource);
    }
}

TEST(VideoDecodeRead, FrameIndexFollowsTheSpeedCurve)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("9.9s.mp4"), 2, 44100));
    ASSERT_TRUE(decoder.readFrameAtTime(2.5f));
    EXPECT_EQ(decoder.frameIndex(), 75);
    EXPECT_NEAR(decoder.currentFileTime(), 2.5, 1e-6);

    // Double speed from 4 s: output time 6 shows the frame at 8 s.
    decoder.setSpeedSegments({{4, 2, 0}}, 0);
    EXPECT_FLOAT_EQ(decoder.baseSpeed(), 1);
    ASSERT_TRUE(decoder.readFrameAtTime(6));
    float time = -1;
    EXPECT_TRUE(currentPicture(decoder, &time) == referencePicture(decoderFixture("9.9s.mp4"), 8));
    EXPECT_NEAR(time, 8, 0.001);
    // The next output frame lies 2 frames further in the file.
    ASSERT_TRUE(decoder.readNextFrame());
    currentPicture(decoder, &time);
    EXPECT_NEAR(time, 8 + 2.0 / 30, 0.001);
    EXPECT_EQ(decoder.frameIndexForSourceTime(8), 180);
    EXPECT_NEAR(decoder.sourceTimeOfIndex(180), 8, 1e-6);
    EXPECT_NEAR(decoder.timeOfIndex(180), 6, 1e-6);
    EXPECT_EQ(decoder.frameIndexAt(6), 180);
    EXPECT_FLOAT_EQ(decoder.speedAt(6), 2);
    EXPECT_FLOAT_EQ(decoder.speedAtSource(5), 2);

    decoder.setSpeedSegments({}, 0);
    decoder.setSpeed(0.5f, 0);
    EXPECT_FLOAT_EQ(decoder.speedAt(6), 0.5f);
    EXPECT_FLOAT_EQ(decoder.speedAtSource(6), 0.5f);
    EXPECT_FLOAT_EQ(decoder.speedAtOutputTime(6), 0.5f);
}
