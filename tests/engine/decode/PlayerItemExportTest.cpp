#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/decode/QVYUVFrame.h"
#include "engine/decode/VideoDecode.h"
#include "engine/model/QVVideoGeneral.h"

#include "support/Files.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "tests/engine/decode/DecoderFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using engine::AVFrameData;
using engine::QVAudioFramePtr;
using engine::QVFrame;
using engine::QVFramePtr;
using engine::QVPixelBufferFrame;
using engine::QVPlayerItem;
using engine::QVPlayerItemPtr;
using engine::QVVideoGeneral;
using engine::QVYUVFrame;
using engine::VideoDecode;
using engine::ZTSubtitleItemPtr;

namespace {

// An item made and positioned the way export does it, at `start` of the file.
QVPlayerItemPtr exportItem(const QString& path, float start = 0)
{
    QVPlayerItemPtr item = QVPlayerItem::create(path, 44100, 1024);
    if (!item)
        return nullptr;
    item->setIsOnlyDecode(true);
    item->setTrimTime(0);
    item->setSpeeds({});
    item->setPlayFPS(25);
    item->setOutputSize(item->videoSize());
    item->syncSeekToTime(start);
    return item;
}

struct ExportSoundPiece
{
    std::int32_t type = -1;
    double position = 0;
    double duration = 0;
    std::int32_t dataLength = 0;
    bool hasData = false;
    bool isAutoRelease = true;
};

// One export sound read, its blocks freed as export's mixer frees them.
std::vector<ExportSoundPiece> readExportSound(QVPlayerItem& item, float seconds)
{
    std::vector<ExportSoundPiece> pieces;
    for (const QVAudioFramePtr& frame : item.readNextAudioWithMaxTime(seconds)) {
        pieces.push_back({frame->type(), frame->position(), frame->duration(), frame->dataLength(),
                          frame->data() != nullptr, frame->isAutoRelease()});
        std::free(frame->data());
    }
    return pieces;
}

// A 10 s Matroska movie whose sound (PCM at 44100 Hz) comes in packets of
// 0.5 s, the first at `soundStart`.
QString makeHalfSecondSoundMovie(const QString& folder, double soundStart)
{
    const QString path = QDir(folder).filePath(QStringLiteral("half-second-%1.mkv").arg(soundStart));
    const bool made = vdtest::runFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=10", "-itsoffset", QString::number(soundStart),
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=10", "-af", "asetnsamples=n=22050:p=0",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", path});
    return made ? path : QString();
}

// The picture ffmpeg decodes at `seconds` of the file, as 24-bit RGB.
QImage referenceRgbPicture(const QString& folder, const QString& path, double seconds)
{
    const QString picture = QDir(folder).filePath(QStringLiteral("reference-%1.ppm").arg(seconds));
    if (!vdtest::runFfmpeg({"-ss", QString::number(seconds, 'f', 6), "-i", path, "-frames:v", "1", "-pix_fmt",
                            "rgb24", picture}))
        return {};
    return QImage(picture).convertToFormat(QImage::Format_RGB888);
}

// The largest difference of one colour component between two pictures of the
// same size; 256 for pictures of different sizes.
int largestComponentDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage left = a.convertToFormat(QImage::Format_RGB888);
    const QImage right = b.convertToFormat(QImage::Format_RGB888);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const uchar* l = left.constScanLine(y);
        const uchar* r = right.constScanLine(y);
        for (int x = 0; x < left.width() * 3; ++x)
            largest = std::max(largest, std::abs(int(l[x]) - int(r[x])));
    }
    return largest;
}

QByteArray yuvPicture(const QVFramePtr& frame)
{
    const auto yuv = std::dynamic_pointer_cast<QVYUVFrame>(frame);
    return yuv ? yuv->luma() + yuv->chromaB() + yuv->chromaR() : QByteArray();
}

class PlayerItemExport : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { folder = std::make_unique<QTemporaryDir>(); }
    static void TearDownTestSuite() { folder.reset(); }
    static inline std::unique_ptr<QTemporaryDir> folder;
};

TEST_F(PlayerItemExport, SoundStopsAtTheRecordThatReachesTheStopTime)
{
    // Records of 0.5 s against a stop at 10 s: a record from 9.5 s reaches
    // it and ends the reading unread; one from 9.4 s ends before it.
    struct Case
    {
        double soundStart;
        double lastEnd;
    };
    for (const Case c : {Case{0.0, 9.5}, Case{0.4, 9.9}}) {
        SCOPED_TRACE(c.soundStart);
        const QString path = makeHalfSecondSoundMovie(folder->path(), c.soundStart);
        ASSERT_FALSE(path.isEmpty());
        const QVPlayerItemPtr item = exportItem(path);
        ASSERT_TRUE(item);
        ASSERT_FALSE(item->suppportAVPlayer());
        item->setStopDecodeFrameTime(10.0f);
        double lastEnd = 0;
        for (int call = 0; call < 100 && !item->isStopDecode(); ++call) {
            for (const ExportSoundPiece& piece : readExportSound(*item, 0.2f))
                lastEnd = std::max(lastEnd, piece.position + piece.duration);
        }
        EXPECT_TRUE(item->isStopDecode());
        EXPECT_NEAR(lastEnd, c.lastEnd, 1e-4);
    }
}

TEST_F(PlayerItemExport, SoundPiecesSpreadEvenlyOverTheRecordsTheyCameFrom)
{
    // AAC at 44100 Hz decodes to records of 1024 samples (23.2 ms): a read
    // of 0.05 s gathers three of them.
    const QString path = decodetest::decoderFixture("h264.mkv");
    ASSERT_FALSE(path.isEmpty());
    const QVPlayerItemPtr item = exportItem(path, 1.0f);
    ASSERT_TRUE(item);
    ASSERT_FALSE(item->suppportAVPlayer());
    item->setStopDecodeFrameTime(4.0f);

    // The same reads on a decoder of its own give the records' times.
    VideoDecode reference;
    reference.setAudioFrameSize(1024);
    ASSERT_TRUE(reference.openFile(path, 1, 44100));
    ASSERT_TRUE(reference.seek(true, false, 1.0f));
    std::vector<AVFrameData> records;
    while (records.size() < 3) {
        const std::vector<AVFrameData> read = reference.readNextAudio(false, false);
        ASSERT_FALSE(read.empty());
        for (const AVFrameData& record : read) {
            records.push_back(record);
            std::free(record.data);
        }
    }
    const double start = records[0].displayTime;
    const double end = records[2].displayTime + records[2].duration;
    ASSERT_NEAR(end - start, 3 * 1024 / 44100.0, 1e-3);

    const std::vector<ExportSoundPiece> pieces = readExportSound(*item, 0.05f);
    ASSERT_EQ(pieces.size(), 3u);
    const double step = (end - start) / 3;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].type, QVFrame::AudioSamples);
        EXPECT_NEAR(pieces[i].position, start + double(i) * step, 1e-4);
        EXPECT_NEAR(pieces[i].duration, step, 1e-4);
        EXPECT_EQ(pieces[i].dataLength, 1024);
        EXPECT_TRUE(pieces[i].hasData);
        EXPECT_FALSE(pieces[i].isAutoRelease);
    }
    EXPECT_FALSE(item->isStopDecode());
}

TEST_F(PlayerItemExport, WithoutDecodableSoundReadingGivesNothingAndStops)
{
    // A movie without sound on the engine's decoder, and one on the platform
    // engine, which has no decoder to read from.
    for (const char* fixture : {"gop10.mkv", "h264.mp4"}) {
        SCOPED_TRACE(fixture);
        const QVPlayerItemPtr item = exportItem(decodetest::decoderFixture(fixture));
        ASSERT_TRUE(item);
        item->setStopDecodeFrameTime(100.0f);
        EXPECT_TRUE(readExportSound(*item, 0.2f).empty());
        EXPECT_TRUE(item->isStopDecode());
    }
}

TEST_F(PlayerItemExport, PicturesAtEncodeTimesEqualFfmpegsOnBothDrawingPaths)
{
    const QString path = decodetest::decoderFixture("h264.mkv");
    ASSERT_FALSE(path.isEmpty());
    QVVideoGeneral& general = QVVideoGeneral::defaultGeneral();
    const bool usedOpenGL = general.isUseOpenGL();
    for (const bool useOpenGL : {false, true}) {
        general.setIsUseOpenGL(useOpenGL);
        const bool yuvFrames = QVVideoGeneral::isSupportMetal();
        SCOPED_TRACE(yuvFrames ? "YUV frames" : "pixel-buffer frames");
        const QVPlayerItemPtr item = exportItem(path);
        ASSERT_TRUE(item);
        ASSERT_FALSE(item->suppportAVPlayer());
        // Forwards through a group of pictures, across key frames, to the
        // last picture.
        for (const double seconds : {0.0, 0.48, 1.0, 2.96, 3.96}) {
            SCOPED_TRACE(seconds);
            const QVFramePtr frame = item->readNextYUVImageAtEncodeFrameTime(float(seconds));
            ASSERT_TRUE(frame);
            EXPECT_NEAR(frame->framePosition(), seconds, 0.001);
            if (yuvFrames) {
                EXPECT_TRUE(yuvPicture(frame) == decodetest::referencePicture(path, seconds));
                continue;
            }
            const auto pictureFrame = std::dynamic_pointer_cast<QVPixelBufferFrame>(frame);
            ASSERT_TRUE(pictureFrame && pictureFrame->pixelBuffer());
            EXPECT_EQ(frame->width(), 320);
            EXPECT_EQ(frame->height(), 240);
            // The two colour conversions round differently.
            EXPECT_LE(largestComponentDifference(pictureFrame->pixelBuffer()->toImage(),
                                                 referenceRgbPicture(folder->path(), path, seconds)),
                      3);
        }
    }
    general.setIsUseOpenGL(usedOpenGL);
}

TEST_F(PlayerItemExport, ReverseExportHandsFramesInFallingOrder)
{
    // The engine's decoder, then the platform engine.
    for (const char* fixture : {"h264.mkv", "h264.mp4"}) {
        SCOPED_TRACE(fixture);
        const QString path = decodetest::decoderFixture(fixture);
        const QVPlayerItemPtr item = exportItem(path);
        ASSERT_TRUE(item);
        item->setTrimTime(1.0f);
        item->setDuration(2.0f);
        item->beginReverse();
        double previous = 3;
        for (int i = 0; i < 50; ++i) {
            const double elapsed = i * 0.04;
            SCOPED_TRACE(elapsed);
            const QVFramePtr frame = item->reverseFrameAtTime(float(elapsed));
            ASSERT_TRUE(frame);
            if (item->suppportAVPlayer()) {
                // The platform player seeks to the nearest picture: one may
                // show for two slots, never one from later in the file.
                EXPECT_LE(frame->position(), previous);
                EXPECT_NEAR(frame->position(), 3.0 - elapsed, 0.041);
            } else {
                // The decoder hands each slot its own frame; the range's
                // end holds the last frame before it (2.96 s) for the
                // first slot too.
                if (i > 1) {
                    EXPECT_LT(frame->position(), previous);
                }
                EXPECT_NEAR(frame->position(), std::min(3.0 - elapsed, 2.96), 0.001);
            }
            previous = frame->position();
            if (!item->suppportAVPlayer() && i % 20 == 5) {
                EXPECT_TRUE(yuvPicture(frame) == decodetest::referencePicture(path, frame->position()));
            }
        }
        item->stopReverse();
    }
}

// A line looked up: of `track`, starting at `start`; none when `start` is
// negative.
void expectSubtitleLine(const ZTSubtitleItemPtr& line, const QString& track, double start)
{
    if (start < 0) {
        EXPECT_FALSE(line);
        return;
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(line->track(), track);
    EXPECT_DOUBLE_EQ(line->start(), start);
}

class PlayerItemSubtitles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        movie = decodetest::makeSubtitledMovie(folder->path());
    }
    static void TearDownTestSuite() { folder.reset(); }

    // An item of the subtitled movie with every line decoded: three ASS
    // tracks of two lines and an SRT track of one.
    static QVPlayerItemPtr decodedItem()
    {
        if (movie.isEmpty())
            return nullptr;
        QVPlayerItemPtr item = QVPlayerItem::create(movie);
        if (item && !vdtest::waitUntil([&] { return item->allSubtitles().size() == 7; })) {
            ADD_FAILURE() << "decoded " << item->allSubtitles().size() << " lines";
        }
        return item;
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString movie;
};

TEST_F(PlayerItemSubtitles, TracksOfAMatroskaMovieDecodeInTheBackground)
{
    const QVPlayerItemPtr item = decodedItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subtitleTracks(), (QStringList{"eng", "chi", "subtitle3", "fre", "ger"}));
    QStringList lines;
    for (const ZTSubtitleItemPtr& line : item->allSubtitles())
        lines << QStringLiteral("%1 %2-%3").arg(line->track()).arg(line->start()).arg(line->end());
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"chi 0.5-1", "chi 1.5-2", "eng 0.5-1", "eng 1.5-2", "fre 0.7-1.2",
                                  "subtitle3 0.5-1", "subtitle3 1.5-2"}));

    EXPECT_FALSE(item->subtitleModel()); // no track chosen yet
    item->setCurrentSubtitleTrack("fre");
    EXPECT_EQ(item->currentSubtitleTrack(), "fre");
    ASSERT_TRUE(item->subtitleModel());
    EXPECT_EQ(item->subtitleModel()->items().size(), 1);
    item->setCurrentSubtitleTrack("ger"); // a bitmap track: a document without lines
    ASSERT_TRUE(item->subtitleModel());
    EXPECT_TRUE(item->subtitleModel()->items().isEmpty());
}

TEST_F(PlayerItemSubtitles, DisplayLookupIsEndInclusiveAndKeepsToTheCurrentTrack)
{
    const QVPlayerItemPtr item = decodedItem();
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->fetchSubtitleAtFrameTime(0.8f)); // no track chosen

    // In this order, so that the line found last is of another track or
    // no longer covers the time.
    struct Case
    {
        const char* track;
        float time;
        double start; // of the line expected; negative for none
    };
    const Case cases[] = {
        {"eng", 0.5f, 0.5},       {"eng", 1.0f, 0.5}, {"eng", 1.01f, -1}, {"eng", 1.5f, 1.5},
        {"eng", 2.0f, 1.5},       {"eng", 0.8f, 0.5}, {"fre", 0.8f, 0.7}, {"fre", 0.6f, -1},
        {"subtitle3", 0.8f, 0.5}, {"chi", 1.2f, -1},  {"chi", 1.6f, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track) + " at " + std::to_string(c.time));
        item->setCurrentSubtitleTrack(c.track);
        expectSubtitleLine(item->fetchSubtitleAtFrameTime(c.time), c.track, c.start);
    }
}

TEST_F(PlayerItemSubtitles, MuxingHandsEachLineOnceByTheClipsClock)
{
    const QVPlayerItemPtr item = decodedItem();
    ASSERT_TRUE(item);
    // The time given is ignored: muxing follows the clip's clock.
    constexpr float kIgnored = 99;
    struct Step
    {
        float clock;
        const char* track;
        double start; // of the line handed out; negative for none
    };
    const Step steps[] = {
        {0.6f, "eng", 0.5}, {0.6f, "eng", -1},  {0.9f, "eng", -1}, {0.9f, "chi", 0.5}, {1.2f, "eng", -1},
        {1.6f, "eng", 1.5}, {1.6f, "chi", 1.5}, {2.0f, "eng", -1}, {0.6f, "eng", 0.5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.track) + " at " + std::to_string(step.clock));
        item->setCurrentTime(step.clock);
        expectSubtitleLine(item->fetchSubtitleAtTime(kIgnored, step.track, false), step.track, step.start);
    }
    EXPECT_FALSE(item->fetchSubtitleAtTime(kIgnored, QString(), false));

    // Burning in looks up the time given on the current track, every time.
    item->setCurrentSubtitleTrack("eng");
    for (int call = 0; call < 2; ++call)
        expectSubtitleLine(item->fetchSubtitleAtTime(1.7f, "chi", true), "eng", 1.5);
}

TEST_F(PlayerItemSubtitles, OnlyMatroskaFilesHaveTracks)
{
    ASSERT_FALSE(movie.isEmpty());
    // The same movie under another name goes to the engine's decoder all the
    // same; an MP4 with a text track plays on the platform engine.
    const QString renamed = QDir(folder->path()).filePath("subtitled.avi");
    ASSERT_TRUE(QFile::copy(movie, renamed));
    const QString srt = QDir(folder->path()).filePath("mp4.srt");
    ASSERT_TRUE(vdtest::writeFile(srt, "1\n00:00:00,200 --> 00:00:01,500\nText line\n\n"));
    const QString mp4 = QDir(folder->path()).filePath("text.mp4");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=2", "-i", srt,
                                   "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:s",
                                   "mov_text", mp4}));
    struct Case
    {
        QString path;
        bool platformEngine;
    };
    for (const Case& c : {Case{renamed, false}, Case{mp4, true}}) {
        SCOPED_TRACE(c.path.toStdString());
        const QVPlayerItemPtr item = QVPlayerItem::create(c.path);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->suppportAVPlayer(), c.platformEngine);
        EXPECT_TRUE(item->subtitleTracks().isEmpty());
        item->setCurrentSubtitleTrack("eng");
        EXPECT_FALSE(item->subtitleModel());
        vdtest::spin(200);
        EXPECT_TRUE(item->allSubtitles().isEmpty());
        EXPECT_FALSE(item->fetchSubtitleAtTime(0.5f, "eng", true));
    }
}

} // namespace
