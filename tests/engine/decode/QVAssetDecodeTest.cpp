#include "engine/decode/QVAssetDecode.h"

#include "DecoderFixtures.h"
#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/ToneAnalysis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace engine;

namespace {

// Movies for the export reader's tests, made with the `ffmpeg` program on
// first use and kept beside the test program for the other test processes:
//   "tone30.mp4"  64x48 at 30 fps, 6 s, a 1 kHz tone at 44100 Hz
//   "0.09s.wav", "0.1s.wav"  a 1 kHz tone of those lengths
QString assetDecodeFixture(const QString& name)
{
    vdtest::MediaSpec spec;
    spec.audioFrequency = 1000;
    spec.channels = 1;
    if (name == "tone30.mp4") {
        spec.seconds = 6;
        spec.width = 64;
        spec.height = 48;
        spec.frameRate = 30;
    } else {
        spec.video = false;
        spec.seconds = name == "0.09s.wav" ? 0.09 : 0.1;
    }
    const QString folder = QCoreApplication::applicationDirPath() + "/asset-decode-fixtures";
    const QString path = folder + "/" + name;
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    // Made under a name of this process's own, then moved in whole, so that
    // processes making it at once never see half a file.
    const QString part =
        QStringLiteral("%1/%2-%3").arg(folder).arg(QCoreApplication::applicationPid()).arg(name);
    QString log;
    if (!vdtest::makeMedia(part, spec, &log) ||
        std::rename(QFile::encodeName(part), QFile::encodeName(path)) != 0) {
        ADD_FAILURE() << log.toStdString();
        return {};
    }
    return path;
}

std::unique_ptr<QVAssetDecode> openMovie(std::int64_t sampleRate = 44100)
{
    return QVAssetDecode::initWithFilePath(assetDecodeFixture("tone30.mp4"), sampleRate, 1024);
}

QVKeyFramesPointPtr speedPoint(double time, double speed)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValue(speed);
    return point;
}

// Every piece of sound readNextAudioData gives, until it gives nothing.
std::vector<QVAudioFramePtr> readAllAudioPieces(QVAssetDecode& decode)
{
    std::vector<QVAudioFramePtr> pieces;
    while (const auto frames = decode.readNextAudioData())
        pieces.insert(pieces.end(), frames->begin(), frames->end());
    return pieces;
}

// The pieces' samples as floats in [-1, 1].
std::vector<float> pieceSamples(const std::vector<QVAudioFramePtr>& pieces)
{
    std::vector<float> samples;
    for (const QVAudioFramePtr& piece : pieces) {
        const auto* values = static_cast<const std::int16_t*>(piece->data());
        for (int i = 0; i < piece->dataLength(); ++i)
            samples.push_back(float(values[i]) / 32768.0f);
    }
    return samples;
}

// Frees the blocks of regrouped frames; answers how many there were.
qsizetype freeRegrouped(const QList<QVAudioFramePtr>& frames)
{
    for (const QVAudioFramePtr& frame : frames)
        std::free(frame->data());
    return frames.size();
}

} // namespace

TEST(QVAssetDecode, OpensAMovieWithItsFacts)
{
    const std::unique_ptr<QVAssetDecode> decode = openMovie();
    ASSERT_TRUE(decode);
    EXPECT_NEAR(decode->duration(), 6, 0.05);
    EXPECT_NEAR(decode->inputFPS(), 30, 0.01);
    EXPECT_EQ(decode->outoutFPS(), decode->inputFPS());
    EXPECT_EQ(decode->orientation(), 1);
    EXPECT_EQ(decode->videoSize(), QSizeF(64, 48));
    EXPECT_EQ(decode->audioFrameSize(), 1024);
    EXPECT_EQ(decode->audioSpeed(), 1.0f);
    EXPECT_FALSE(decode->isStopDecode());
    EXPECT_EQ(decode->reader().status(), platform::media::AssetReader::Status::Unknown);

    // A turned movie shows turned, and its pictures come at the shown size.
    const std::unique_ptr<QVAssetDecode> turned =
        QVAssetDecode::initWithFilePath(decodetest::decoderFixture("rotated.mp4"), 44100, 1024);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->orientation(), 4);
    EXPECT_EQ(turned->videoSize(), QSizeF(240, 320));
    turned->start();
    bool finished = false;
    const QVPixelBufferFramePtr frame = turned->readNextVideoDataAndIsFinished(&finished);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->orientation(), 4);
    EXPECT_EQ(QSizeF(frame->width(), frame->height()), QSizeF(240, 320));
}

TEST(QVAssetDecode, RefusesFilesItCannotRead)
{
    QTemporaryDir folder;
    const QString movie = assetDecodeFixture("tone30.mp4");
    const QString capitals = folder.filePath("clip.3GP");
    ASSERT_TRUE(QFile::copy(movie, capitals));
    const QString text = folder.filePath("notes.mov");
    ASSERT_TRUE(vdtest::writeFile(text, "not a movie\n"));
    const QString half = folder.filePath("half.mp4");
    ASSERT_TRUE(QFile::copy(movie, half));
    ASSERT_TRUE(QFile(half).resize(QFile(half).size() / 2));
    for (const QString& path : {capitals, decodetest::decoderFixture("h264.mkv"), text, half,
                                assetDecodeFixture("0.09s.wav"), QString()})
        EXPECT_FALSE(QVAssetDecode::initWithFilePath(path, 44100, 1024)) << path.toStdString();

    const std::unique_ptr<QVAssetDecode> sound =
        QVAssetDecode::initWithFilePath(assetDecodeFixture("0.1s.wav"), 44100, 1024);
    ASSERT_TRUE(sound) << "0.1 s is long enough";
    EXPECT_EQ(sound->orientation(), 0);
    EXPECT_TRUE(sound->videoSize().isEmpty());
}

TEST(QVAssetDecode, MapsPlayTimeAndVideoTimeUnderTheSpeedCurve)
{
    const std::unique_ptr<QVAssetDecode> decode = openMovie();
    ASSERT_TRUE(decode);
    struct Case
    {
        const char* what;
        QList<QVKeyFramesPointPtr> speeds;
        float seekTime;
        float playTime;
        float videoTime;
    };
    const Case cases[] = {
        {"no curve", {}, 0, 3, 3},
        {"no curve from a start", {}, 1.5f, 1, 2.5f},
        {"before the first point", {speedPoint(2, 2)}, 0, 1, 1},
        {"after a point of speed 2", {speedPoint(2, 2)}, 0, 3, 4},
        {"speed 0 counts as 0.01", {speedPoint(1, 0)}, 0, 2, 1.01f},
        {"over two points", {speedPoint(1, 0.5), speedPoint(2, 4)}, 0, 4, 6},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QVAssetDecode> fresh = openMovie();
        fresh->setSeekTime(c.seekTime);
        fresh->setSpeeds(c.speeds);
        EXPECT_NEAR(fresh->videoTimeForPlayTime(c.playTime), c.videoTime, 1e-4) << c.what;
        EXPECT_NEAR(fresh->playTimeForVideoTime(c.videoTime), c.playTime, 1e-4) << c.what;
    }

    decode->setSpeeds({speedPoint(2, 2), speedPoint(3, 0)});
    EXPECT_EQ(decode->fetchSpeedWithVideoTime(1.5f), 1.0f);
    EXPECT_EQ(decode->fetchSpeedWithVideoTime(2), 2.0f);
    EXPECT_EQ(decode->fetchSpeedWithVideoTime(2.99f), 2.0f);
    EXPECT_EQ(decode->fetchSpeedWithVideoTime(3.5f), 0.0f) << "no lower limit here";
}

TEST(QVAssetDecode, HandsOutThePictureOfEachPlayTime)
{
    const std::unique_ptr<QVAssetDecode> decode = openMovie();
    ASSERT_TRUE(decode);
    decode->start();
    struct Read
    {
        float playTime;
        double framePosition;
    };
    const Read reads[] = {{0, 0}, {1.0f / 60, 1.0 / 30}, {1.0f / 30, 1.0 / 30}, {1.0f / 20, 1.0 / 15}};
    std::vector<QVPixelBufferFramePtr> frames;
    bool finished = false;
    for (const Read& read : reads) {
        decode->setCurrentTime(read.playTime);
        frames.push_back(decode->readNextVideoDataAndIsFinished(&finished));
        ASSERT_TRUE(frames.back()) << read.playTime;
        EXPECT_NEAR(frames.back()->framePosition(), read.framePosition, 1e-4) << read.playTime;
        EXPECT_EQ(frames.back()->pixelBuffer()->size(), QSize(64, 48));
    }
    EXPECT_EQ(frames[1], frames[2]) << "the same frame again";
    EXPECT_FLOAT_EQ(float(frames[2]->position()), 1.0f / 60) << "a repeated frame keeps its first play time";
    EXPECT_FALSE(frames[0]->pixelBuffer()) << "a frame handed on lets its picture go";
    EXPECT_FALSE(finished);

    // Reading past the end ends with nothing, and finished once the sound is
    // read too.
    EXPECT_GT(freeRegrouped(decode->readNextAudioWithMaxTime(10)), 0);
    decode->setCurrentTime(10);
    EXPECT_FALSE(decode->readNextVideoDataAndIsFinished(&finished));
    EXPECT_TRUE(finished);
}

TEST(QVAssetDecode, ReadsFromTheSeekTimeSetBeforeStarting)
{
    const std::unique_ptr<QVAssetDecode> decode = openMovie();
    ASSERT_TRUE(decode);
    decode->setSeekTime(2);
    decode->start();
    decode->setSeekTime(4);
    EXPECT_DOUBLE_EQ(decode->reader().timeRangeStart(), 2) << "no change once reading";
    EXPECT_NEAR(decode->reader().timeRangeDuration(), decode->duration() - 2, 1e-3);

    // A target before the first picture gets the first picture.
    decode->setCurrentTime(-0.5f);
    bool finished = false;
    const QVPixelBufferFramePtr first = decode->readNextVideoDataAndIsFinished(&finished);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->framePosition(), 2, 1e-4);
    EXPECT_FLOAT_EQ(float(first->position()), -0.5f);
    decode->setCurrentTime(1);
    const QVPixelBufferFramePtr later = decode->readNextVideoDataAndIsFinished(&finished);
    ASSERT_TRUE(later);
    EXPECT_NEAR(later->framePosition(), 3, 1e-4);
}

TEST(QVAssetDecode, StopsTheSoundAfterTheLastPosition)
{
    for (const float lastPosition : {0.0f, 5.0f}) {
        const std::unique_ptr<QVAssetDecode> decode = openMovie();
        ASSERT_TRUE(decode);
        decode->setAudioLastPosition(lastPosition);
        decode->start();
        std::optional<QList<QVAudioFramePtr>> frames;
        double lastRead = 0;
        while ((frames = decode->readNextAudioData()) && !frames->isEmpty())
            lastRead = frames->last()->position();
        if (lastPosition == 0) {
            EXPECT_FALSE(frames) << "read to the end";
            EXPECT_NEAR(lastRead, 6, 0.1);
            EXPECT_FALSE(decode->isStopDecode());
        } else {
            ASSERT_TRUE(frames) << "an empty list past the last position";
            EXPECT_TRUE(decode->isStopDecode());
            EXPECT_LE(lastRead, 5);
            EXPECT_GT(lastRead, 4.9);
            // Later pieces add nothing, and reading goes on to the end.
            EXPECT_TRUE(decode->readNextAudioWithMaxTime(10).isEmpty());
            EXPECT_FALSE(decode->readNextAudioData());
        }
    }
}

TEST(QVAssetDecode, ReadsSoundAtMostAt44100HzAndRegroupsItAtTheAskedRate)
{
    struct Case
    {
        std::int64_t asked;
        int readerRate;
    };
    for (const Case c : {Case{48000, 44100}, Case{22050, 22050}, Case{0, 44100}}) {
        const std::unique_ptr<QVAssetDecode> decode = openMovie(c.asked);
        ASSERT_TRUE(decode);
        EXPECT_EQ(decode->sampleRate(), c.asked);
        EXPECT_EQ(decode->audioMerge().sampleRate(), c.asked);
        decode->start();
        std::vector<QVAudioFramePtr> pieces;
        double seconds = 0;
        while (seconds < 0.5) {
            const std::optional<QList<QVAudioFramePtr>> piece = decode->readNextAudioData();
            ASSERT_TRUE(piece && piece->size() == 1);
            const QVAudioFramePtr& frame = piece->first();
            EXPECT_EQ(frame->type(), QVFrame::AudioSamples);
            EXPECT_TRUE(frame->isAutoRelease());
            EXPECT_NEAR(frame->dataLength() / frame->duration(), c.readerRate, 1) << c.asked;
            pieces.push_back(frame);
            seconds += frame->duration();
        }
        EXPECT_NEAR(vdtest::ToneAnalysis::frequency(pieceSamples(pieces), 1, c.readerRate), 1000, 10)
            << c.asked;
    }

    const std::unique_ptr<QVAssetDecode> decode = openMovie(48000);
    decode->start();
    const QList<QVAudioFramePtr> frames = decode->readNextAudioWithMaxTime(0.2f);
    ASSERT_FALSE(frames.isEmpty());
    for (const QVAudioFramePtr& frame : frames)
        EXPECT_EQ(frame->dataLength(), 1024);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(pieceSamples({frames.begin(), frames.end()}), 1, 44100), 1000,
                10);
    freeRegrouped(frames);
}

TEST(QVAssetDecode, SoundFollowsTheSpeedWithItsPitchKept)
{
    struct Case
    {
        double speed;
        double seconds;
    };
    for (const Case c : {Case{2, 3}, Case{0.5, 12}}) {
        const std::unique_ptr<QVAssetDecode> decode = openMovie();
        ASSERT_TRUE(decode);
        decode->setSpeeds({speedPoint(0, c.speed)});
        decode->start();
        const std::vector<QVAudioFramePtr> pieces = readAllAudioPieces(*decode);
        const std::vector<float> samples = pieceSamples(pieces);
        EXPECT_NEAR(double(samples.size()) / 44100, c.seconds, c.seconds * 0.03) << c.speed;
        EXPECT_NEAR(vdtest::ToneAnalysis::frequency(samples, 1, 44100), 1000, 10) << c.speed;
        EXPECT_FLOAT_EQ(decode->audioSpeed(), float(c.speed));
        EXPECT_EQ(bool(decode->dealMerge()), c.speed <= 0.8) << "slowed sound is drained in whole frames";
        for (const QVAudioFramePtr& piece : pieces) {
            if (!piece->isAutoRelease())
                std::free(piece->data());
        }
    }
}

TEST(QVAssetDecode, StoppedReaderGivesTheLastPictureAndNoSound)
{
    const std::unique_ptr<QVAssetDecode> decode = openMovie();
    ASSERT_TRUE(decode);
    decode->start();
    bool finished = false;
    decode->setCurrentTime(1);
    const QVPixelBufferFramePtr last = decode->readNextVideoDataAndIsFinished(&finished);
    ASSERT_TRUE(last);
    decode->stop();
    EXPECT_EQ(decode->reader().status(), platform::media::AssetReader::Status::Cancelled);
    decode->setCurrentTime(3);
    EXPECT_EQ(decode->readNextVideoDataAndIsFinished(&finished), last);
    EXPECT_FALSE(finished) << "only a completed reader is finished";
    EXPECT_TRUE(decode->readNextAudioWithMaxTime(0.2f).isEmpty());
    EXPECT_FALSE(decode->readNextAudioData());
}

TEST(QVAssetDecode, FileDeletedWhileReadingEndsCleanly)
{
    QTemporaryDir folder;
    const QString doomed = folder.filePath("doomed.mp4");
    ASSERT_TRUE(QFile::copy(assetDecodeFixture("tone30.mp4"), doomed));
    const std::unique_ptr<QVAssetDecode> decode = QVAssetDecode::initWithFilePath(doomed, 44100, 1024);
    ASSERT_TRUE(decode);
    decode->start();
    bool finished = false;
    ASSERT_TRUE(decode->readNextVideoDataAndIsFinished(&finished));
    ASSERT_TRUE(QFile::remove(doomed));
    while (freeRegrouped(decode->readNextAudioWithMaxTime(0.2f)) > 0) {
    }
    for (int frame = 1; frame <= 200 && !finished; ++frame) {
        decode->setCurrentTime(float(frame) / 30);
        decode->readNextVideoDataAndIsFinished(&finished);
    }
    EXPECT_TRUE(finished || decode->reader().status() == platform::media::AssetReader::Status::Failed);
}
