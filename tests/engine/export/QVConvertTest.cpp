#include "engine/export/QVConvert.h"

#include "engine/export/FFMpegCommandManager.h"
#include "engine/export/QVExport.h"
#include "engine/export/VideoEncode.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"

#include "ProjectExportFixture.h"

#include "tests/support/MediaFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <vector>

// Kept apart from the other test files compiled in the same unit.
namespace qvconvert_tests {

using engine::QVConvert;
using engine::VideoEncode;
using namespace std::chrono_literals;

namespace {

struct Report
{
    float progress;
    float remaining;
};

// A converter whose deliveries are collected in order.
struct ObservedConvert
{
    std::shared_ptr<QVConvert> convert;
    std::vector<Report> reports;
    std::vector<std::pair<bool, std::optional<platform::Error>>> completions;

    explicit ObservedConvert(std::shared_ptr<QVConvert> observed = QVConvert::create())
        : convert(std::move(observed))
    {
        convert->setProgressHandler([this](float p, float r) { reports.push_back({p, r}); });
        convert->setCompletionHandler(
            [this](bool ok, const std::optional<platform::Error>& e) { completions.emplace_back(ok, e); });
    }
    // Deliveries still queued would reach a dead object.
    ~ObservedConvert() { vdtest::waitForMainQueue(); }
};

} // namespace

TEST(QVConvertStatus, SixthReportShowsASlowStartThenOnlyStepsAboveOnePercent)
{
    ObservedConvert observed;
    auto t = std::chrono::steady_clock::time_point{} + 100s;
    for (float p : {0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.008f, 0.0105f, 0.012f, 0.021f}) {
        observed.convert->showConvertStatusWithProgress(p, false, false, std::nullopt, t);
        t += 1s;
    }
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.reports.size(), 3u);
    EXPECT_FLOAT_EQ(observed.reports[0].progress, 0.006f);
    // Five seconds for 0.6 %: the rest at that pace.
    EXPECT_NEAR(observed.reports[0].remaining, 5.0 * (1 - 0.006) / 0.006, 0.5);
    EXPECT_FLOAT_EQ(observed.reports[1].progress, 0.0105f);
    EXPECT_FLOAT_EQ(observed.reports[2].progress, 0.021f);
    EXPECT_TRUE(observed.completions.empty());
}

TEST(QVConvertStatus, RemainingTimeExtrapolatesAndProgressStopsAtOne)
{
    ObservedConvert observed;
    const auto start = std::chrono::steady_clock::time_point{} + 100s;
    observed.convert->showConvertStatusWithProgress(0.0f, false, false, std::nullopt, start);
    observed.convert->showConvertStatusWithProgress(0.25f, false, false, std::nullopt, start + 10s);
    observed.convert->showConvertStatusWithProgress(1.7f, false, false, std::nullopt, start + 40s);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.reports.size(), 2u);
    EXPECT_FLOAT_EQ(observed.reports[0].progress, 0.25f);
    EXPECT_FLOAT_EQ(observed.reports[0].remaining, 30.0f);
    EXPECT_FLOAT_EQ(observed.reports[1].progress, 1.0f);
    EXPECT_FLOAT_EQ(observed.reports[1].remaining, 0.0f);
}

TEST(QVConvertStatus, FinishDeliversOnceAndTheNextConversionStartsItsClockAgain)
{
    ObservedConvert observed;
    const auto start = std::chrono::steady_clock::time_point{} + 100s;
    observed.convert->showConvertStatusWithProgress(0.5f, false, false, std::nullopt, start);
    const auto failure = platform::Error::make("com.corvantis.DuvivIdi", 0, "stop export");
    observed.convert->showConvertStatusWithProgress(1.0f, true, true, failure, start + 50s);
    // A later conversion: its first report starts a new clock, so the 50 s
    // above do not count.
    observed.convert->showConvertStatusWithProgress(0.1f, false, false, std::nullopt, start + 60s);
    observed.convert->showConvertStatusWithProgress(0.5f, false, false, std::nullopt, start + 62s);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.completions.size(), 1u);
    EXPECT_FALSE(observed.completions[0].first);
    EXPECT_EQ(observed.completions[0].second, failure);
    ASSERT_FALSE(observed.reports.empty());
    EXPECT_FLOAT_EQ(observed.reports.back().progress, 0.5f);
    EXPECT_FLOAT_EQ(observed.reports.back().remaining, 2.0f);
}

TEST(QVConvertSettings, AudioBitRateIsClamped)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {{32, 64}, {64, 64}, {128, 128}, {256, 256}, {320, 256}, {-5, 64}};
    for (const auto& [given, sent] : cases)
        EXPECT_EQ(QVConvert::clampedAudioBitRate(given), sent) << given;
}

TEST(QVConvertCodecNames, FFmpegCodecsHaveTheirDisplayNames)
{
    // Looked up by this library's ids, named as the converter window knows
    // them; a name that means a codec brings the transcoder back to it.
    const struct
    {
        const char* ffmpegName;
        const char* display;
        bool meansIt;
    } cases[] = {
        {"h264", "H264", true},       {"hevc", "H265", true},         {"mpeg4", "MPEG-4", true},
        {"prores", "Apple ProRes", true}, {"aac", "AAC", true},       {"mp3", "MP3", true},
        {"mp2", "MPEG Audio", true},  {"pcm_s16le", "Linear PCM", true}, {"wavpack", "WV", true},
        {"ac3", "AC3", true},         {"flac", "FLAC", true},
        {"vorbis", "VORBIS", true},   {"opus", "OPUS", true},         {"vp8", "VP8", true},
        {"vp9", "VP9", true},         {"theora", "THEORA", true},     {"av1", "AV1", true},
        // Shown by names kept from long ago that stand for other codecs.
        {"adpcm_yamaha", "MMF", false}, {"aasc", "RAAC", false},      {"mp4als", "M4R", false},
        {"dnxhd", "", false},
    };
    for (const auto& c : cases) {
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(c.ffmpegName);
        ASSERT_NE(descriptor, nullptr) << c.ffmpegName;
        EXPECT_EQ(QVConvert::codecString(descriptor->id), c.display) << c.ffmpegName;
        EXPECT_EQ(VideoEncode::codecIdForName(c.display) == int(descriptor->id), c.meansIt) << c.ffmpegName;
    }
    EXPECT_EQ(QVConvert::codecString(0), "");
}

class QVConvertFiles : public vdtest::TempHomeTest
{
};

TEST_F(QVConvertFiles, OpeningReportsMissingFilesUnderInfo)
{
    std::optional<platform::Error> error;
    auto convert = QVConvert::initWithInputPath(home.filePath("none.mp4"), &error);
    ASSERT_TRUE(convert);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, "duvividi");
    EXPECT_EQ(error->userInfo.value("info").toString(), "input file no exist");
    EXPECT_EQ(convert->source(), nullptr);
    EXPECT_TRUE(convert->allItems().empty());
}

TEST_F(QVConvertFiles, OutputSizeIsCheckedOnlyForVideo)
{
    ObservedConvert observed;
    observed.convert->convertFileWithOutputPath(home.filePath("out.mp4"), "H264", QSizeF(0, 0), 30, 2000, "AAC",
                                                44100, "Stereo", 128);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.completions.size(), 1u);
    EXPECT_FALSE(observed.completions[0].first);
    ASSERT_TRUE(observed.completions[0].second.has_value());
    EXPECT_EQ(observed.completions[0].second->domain, "DuvivIDI");
    EXPECT_EQ(observed.completions[0].second->message(), "Output size error");

    // Without a video codec the size is not looked at: the conversion goes on
    // (and fails later for its own reasons, not for the size).
    ObservedConvert audioOnly;
    audioOnly.convert->convertFileWithOutputPath(home.filePath("out.m4a"), "", QSizeF(0, 0), 0, 0, "AAC", 44100,
                                                 "Stereo", 128);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    for (const auto& completion : audioOnly.completions) {
        if (completion.second) {
            EXPECT_NE(completion.second->message(), "Output size error");
        }
    }
}

// --- Encode information of generated files ---

namespace {

// Runs the ffmpeg program to make a fixture the media helper cannot (tags,
// channel layouts).
bool ffmpegMake(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

QStringList testPattern(double seconds)
{
    return {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds)};
}

QStringList tone(double seconds, const char* layout = "stereo")
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1,aformat=channel_layouts=%2").arg(seconds).arg(layout)};
}

} // namespace

TEST_F(QVConvertFiles, VideoFilesReportTheirPictureAndSound)
{
    const QString mkv = home.filePath("clip.mkv");
    ASSERT_TRUE(vdtest::makeMedia(mkv, {.seconds = 3, .audioFrequency = 440}));
    const QVariantMap info = QVConvert::initWithInputPath(mkv)->inputSourceInfo();
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoVideoSize).toSizeF(), QSizeF(320, 240));
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoDuration).toFloat(), 3.0f);
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoVideoCodec).toString(), "H264");
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoVideoType).toString(), "MKV");
    EXPECT_FLOAT_EQ(info.value(QVConvert::kEncodeInfoFrameRate).toFloat(), 25.0f);
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoAudioCodec).toString(), "AAC");
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoSample).toInt(), 44100);
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoChannels).toString(), "Stereo");
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoNumberChannels).toInt(), 2);
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoVideoAngle).toInt(), 0);
    EXPECT_GT(info.value(QVConvert::kEncodeInfoKeyFrameInterval).toFloat(), 0.0f);
    EXPECT_EQ(info.value(QVConvert::kEncodeInfoFileExtension).toString(), "mkv");
}

namespace {

// What ffprobe reads of a file: its duration in seconds and each stream's
// packet bytes, by stream index.
struct StreamBytes
{
    double seconds = 0;
    std::vector<std::int64_t> bytes;
};

StreamBytes ffprobeStreamBytes(const QString& path)
{
    StreamBytes read;
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:packet=stream_index,size", "-of",
                              "default=noprint_wrappers=1", path});
    ffprobe.waitForFinished(-1);
    int stream = 0;
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("duration="))
            read.seconds = value.toDouble();
        else if (line.startsWith("stream_index="))
            stream = value.toInt();
        else if (line.startsWith("size=")) {
            if (std::size_t(stream) >= read.bytes.size())
                read.bytes.resize(std::size_t(stream) + 1, 0);
            read.bytes[std::size_t(stream)] += value.toLongLong();
        }
    }
    return read;
}

} // namespace

TEST_F(QVConvertFiles, EveryCodecIsNamedAndStreamsWithoutARateTakeTheirShare)
{
    // Most of these containers state no rate per stream. Each row: the
    // file, how ffmpeg makes it, the names shown, and the stream index of
    // its picture and sound (-1 for none).
    const QStringList noise = {"-f", "lavfi", "-i", "anoisesrc=duration=6:amplitude=0.3"};
    const QStringList picture = testPattern(6);
    const struct
    {
        const char* file;
        QStringList arguments;
        const char* video;
        const char* audio;
        int videoStream;
        int audioStream;
        AVCodecID needsEncoder = AV_CODEC_ID_NONE;
    } cases[] = {
        {"vorbis.mkv", picture + noise + QStringList{"-c:v", "libx264", "-c:a", "libvorbis"}, "H264", "VORBIS", 0, 1},
        {"opus.webm", picture + noise + QStringList{"-c:v", "libvpx", "-b:v", "300k", "-c:a", "libopus"}, "VP8", "OPUS",
         0, 1},
        {"theora.mkv", picture + tone(6) + QStringList{"-c:v", "libtheora", "-c:a", "libvorbis"}, "THEORA", "VORBIS", 0,
         1},
        {"sound.flac", noise + QStringList{"-c:a", "flac"}, "", "FLAC", -1, 0},
        {"sound.ac3", tone(6) + QStringList{"-c:a", "ac3", "-b:a", "192k"}, "", "AC3", -1, 0},
        {"vp9.webm", picture + QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"}, "VP9", "",
         0, -1},
        {"av1.mkv", picture + QStringList{"-c:v", "libaom-av1", "-cpu-used", "8", "-b:v", "200k"}, "AV1", "", 0, -1,
         AV_CODEC_ID_AV1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.needsEncoder != AV_CODEC_ID_NONE && !avcodec_find_encoder(c.needsEncoder)) {
            std::printf("[ NOTE     ] this FFmpeg cannot encode %s: that row is left out\n", c.video);
            continue;
        }
        const QString path = home.filePath(c.file);
        ASSERT_TRUE(ffmpegMake(c.arguments + QStringList{path}));
        const StreamBytes streams = ffprobeStreamBytes(path);
        ASSERT_GT(streams.seconds, 5.0);
        const auto expectedKbps = [&](int index) {
            return double(streams.bytes.at(std::size_t(index))) * 8 / streams.seconds / 1000;
        };

        const QVariantMap info = QVConvert::initWithInputPath(path)->inputSourceInfo();
        EXPECT_EQ(info.value(QVConvert::kEncodeInfoVideoCodec).toString(), c.video);
        EXPECT_EQ(info.value(QVConvert::kEncodeInfoAudioCodec).toString(), c.audio);
        if (c.videoStream >= 0) {
            const double expected = expectedKbps(c.videoStream);
            EXPECT_NEAR(info.value(QVConvert::kEncodeInfoVideoBitRate).toDouble(), expected, expected * 0.1);
        }
        if (c.audioStream >= 0) {
            const double expected = expectedKbps(c.audioStream);
            EXPECT_NEAR(info.value(QVConvert::kEncodeInfoAudioBitRate).toDouble(), expected, expected * 0.1);
        }
    }
}

TEST_F(QVConvertFiles, ShortAndSoundOnlyFilesTakeTheSourcesLength)
{
    const QString shortMovie = home.filePath("short.mp4");
    const QString sound = home.filePath("sound.mp3");
    ASSERT_TRUE(vdtest::makeMedia(shortMovie, {.seconds = 0.6, .audioFrequency = 440}));
    ASSERT_TRUE(ffmpegMake(tone(2.5) + QStringList{sound}));

    const QVariantMap movieInfo = QVConvert::initWithInputPath(shortMovie)->inputSourceInfo();
    EXPECT_EQ(movieInfo.value(QVConvert::kEncodeInfoDuration).typeId(), QMetaType::Double);
    EXPECT_NEAR(movieInfo.value(QVConvert::kEncodeInfoDuration).toDouble(), 0.6, 0.05);

    // Asked without opening first: the converter makes the source itself.
    auto soundConvert = QVConvert::create();
    soundConvert->setInputPath(sound);
    const QVariantMap soundInfo = soundConvert->inputSourceInfo();
    EXPECT_NEAR(soundInfo.value(QVConvert::kEncodeInfoDuration).toDouble(), 2.5, 0.1);
    EXPECT_EQ(soundInfo.value(QVConvert::kEncodeInfoVideoSize).toSizeF(), QSizeF(0, 0));
    EXPECT_FALSE(soundInfo.contains(QVConvert::kEncodeInfoVideoCodec));
    EXPECT_EQ(soundInfo.value(QVConvert::kEncodeInfoFrameRate).toFloat(), 0.0f);
    EXPECT_EQ(soundInfo.value(QVConvert::kEncodeInfoVideoBitRate).toLongLong(), 0);
    EXPECT_EQ(soundInfo.value(QVConvert::kEncodeInfoAudioCodec).toString(), "MP3");
    EXPECT_EQ(soundInfo.value(QVConvert::kEncodeInfoFileExtension).toString(), "mp3");
}

// Clockwise degrees 0-359 as ffprobe reads the picture's display matrix
// (whose own angle turns the other way).
int ffprobeClockwiseAngle(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream_side_data=rotation",
                              "-of", "default=noprint_wrappers=1:nokey=1", path});
    ffprobe.waitForFinished(-1);
    const int counterClockwise = QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toInt();
    return ((-counterClockwise % 360) + 360) % 360;
}

TEST_F(QVConvertFiles, RotationAndChannelLayoutsNormalise)
{
    const QString plain = home.filePath("plain.mp4");
    ASSERT_TRUE(ffmpegMake(testPattern(1) + tone(1) + QStringList{"-c:v", "libx264", "-c:a", "aac", plain}));
    struct Case
    {
        const char* name;
        QStringList arguments;
        QString channels;
        int count;
    };
    // Turned pictures: the program's muxer turns the tag into a display
    // matrix, which is what a turned recording carries.
    const Case cases[] = {
        {"minus90.mov", {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=-90"}, "Stereo", 2},
        {"plus450.mov", {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=450"}, "Stereo", 2},
        {"surround.mp4", testPattern(1) + tone(1, "5.1") + QStringList{"-c:v", "libx264", "-c:a", "aac"}, "Mono", 1},
        {"mono.mp4", testPattern(1) + tone(1, "mono") + QStringList{"-c:v", "libx264", "-c:a", "aac"}, "Mono", 1},
        {"clip.MOV", {"-i", plain, "-c", "copy"}, "Stereo", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.filePath(c.name);
        ASSERT_TRUE(ffmpegMake(c.arguments + QStringList{path}));
        const QVariantMap info = QVConvert::initWithInputPath(path)->inputSourceInfo();
        EXPECT_EQ(info.value(QVConvert::kEncodeInfoVideoAngle).toInt(), ffprobeClockwiseAngle(path));
        EXPECT_EQ(info.value(QVConvert::kEncodeInfoChannels).toString(), c.channels);
        EXPECT_EQ(info.value(QVConvert::kEncodeInfoNumberChannels).toInt(), c.count);
        EXPECT_EQ(info.value(QVConvert::kEncodeInfoFileExtension).toString(), QFileInfo(path).suffix());
    }
    // Both turned files really are turned, one each way.
    EXPECT_EQ(ffprobeClockwiseAngle(home.filePath("minus90.mov")) + ffprobeClockwiseAngle(home.filePath("plus450.mov")),
              360);
}

TEST_F(QVConvertFiles, TheInformationIsProbedOnce)
{
    const QString path = home.filePath("once.mp4");
    ASSERT_TRUE(vdtest::makeMedia(path, {.seconds = 2, .audioFrequency = 440}));
    auto convert = QVConvert::initWithInputPath(path);
    const QVariantMap first = convert->inputSourceInfo();
    ASSERT_TRUE(QFile::remove(path));
    // A second probe would find no file now.
    EXPECT_EQ(convert->inputEncodeInfo(), first);
    EXPECT_EQ(first.value(QVConvert::kEncodeInfoVideoCodec).toString(), "H264");

    // The background ask hands the same over on the main thread.
    std::optional<QVariantMap> delivered;
    convert->fetchInputSourceEncodeInfo([&](const QVariantMap& info) { delivered = info; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, first);
}

TEST_F(QVConvertFiles, ClassProbeDeliversOnTheMainThread)
{
    const QString path = home.filePath("asked.mp4");
    ASSERT_TRUE(vdtest::makeMedia(path, {.seconds = 2}));
    std::optional<QVariantMap> delivered;
    bool onMain = false;
    QVConvert::fetchFileEncodeInfoFromPath(path, [&](const QVariantMap& info) {
        onMain = QThread::currentThread() == qApp->thread();
        delivered = info;
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return delivered.has_value(); }, 20000));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(delivered->value(QVConvert::kEncodeInfoVideoSize).toSizeF(), QSizeF(320, 240));
}

TEST_F(QVConvertFiles, CommandOperationsReportSuccessWithTheError)
{
    const QString movie = home.filePath("movie.mp4");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2, .audioFrequency = 440}));
    auto convert = QVConvert::create();

    std::optional<std::pair<bool, std::optional<platform::Error>>> trimmed;
    convert->trimVideoWithVideoPath(movie, {0.5, 1.0}, true, 2, home.filePath("kept.mp4"), nullptr,
                                    [&](bool ok, const std::optional<platform::Error>& e) { trimmed.emplace(ok, e); });
    ASSERT_TRUE(vdtest::waitUntil([&] { return trimmed.has_value(); }, 60000));
    EXPECT_TRUE(trimmed->first);
    EXPECT_FALSE(trimmed->second.has_value());
    EXPECT_NE(convert->command(), nullptr);

    std::optional<std::pair<bool, std::optional<platform::Error>>> merged;
    convert->mergeVideoWithVideosPaths({home.filePath("none.ts")}, home.filePath("joined.mp4"), nullptr,
                                       [&](bool ok, const std::optional<platform::Error>& e) { merged.emplace(ok, e); });
    ASSERT_TRUE(merged.has_value());
    EXPECT_FALSE(merged->first);
    ASSERT_TRUE(merged->second.has_value());
    EXPECT_EQ(merged->second->message(), home.filePath("none.ts") + " is not exist!");

    std::optional<std::optional<platform::Error>> separated;
    convert->separateWithVideoPath(movie, home.filePath("sound.m4a"), nullptr,
                                   [&](const std::optional<platform::Error>& e) { separated.emplace(e); });
    ASSERT_TRUE(vdtest::waitUntil([&] { return separated.has_value(); }, 60000));
    EXPECT_FALSE(separated->has_value());
    EXPECT_TRUE(QFileInfo(home.filePath("sound.m4a")).size() > 0);
}

// --- What a conversion leaves at its output path ---

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray kEarlierFile = "the user's earlier file, which no failed conversion may touch";

} // namespace

// Each fails before anything is written: the file already at the output
// path stays byte for byte, and nothing else is left beside it.
TEST_F(QVConvertFiles, AFailedConversionKeepsTheFileAtTheOutputPath)
{
    // The program's own player items: they refuse a file that is no movie.
    exporttest::ExportEngine engineSetUp;
    const QString folder = home.filePath("work");
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    const QString movie = folder + "/movie.mp4";
    const QString second = folder + "/second.mp4";
    const QString broken = folder + "/broken.mp4";
    const QString earlier = folder + "/earlier.mp4";
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1}));
    ASSERT_TRUE(vdtest::makeMedia(second, {.seconds = 1}));
    ASSERT_TRUE(writeBytes(broken, "not a movie"));
    ASSERT_TRUE(writeBytes(earlier, kEarlierFile));

    const auto converterOf = [](const QString& input) { return QVConvert::initWithInputPath(input); };
    const auto joining = [&] {
        auto project = engine::QVProject::create();
        for (const QString& path : {movie, second}) {
            EXPECT_TRUE(project->addSource(engine::QVSource::sourceWithFilePath(path), project->duration(), 0,
                                           engine::QVProject::QVSourceHandleTypeNone));
        }
        auto convert = QVConvert::create();
        convert->mergeItems({project});
        return convert;
    };
    struct Case
    {
        const char* what;
        std::function<std::shared_ptr<QVConvert>()> converter;
        QString output;
        QSizeF size;
        QString message;
    };
    const std::vector<Case> cases = {
        {"an unusable output size", [&] { return converterOf(movie); }, earlier, QSizeF(0, 0), "Output size error"},
        {"an input that cannot be decoded", [&] { return converterOf(broken); }, earlier, QSizeF(320, 240),
         "input source error"},
        {"the input itself, spelt otherwise", [&] { return converterOf(movie); }, folder + "/./movie.mp4",
         QSizeF(320, 240), "outputPath is an input"},
        {"the second source of a joined project, spelt otherwise", joining, folder + "/sub/../second.mp4",
         QSizeF(320, 240), "outputPath is an input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(earlier, kEarlierFile));
        const QByteArray before = bytesOf(c.output);
        ASSERT_FALSE(before.isEmpty());
        const QStringList files = exporttest::leftoverFiles(folder);
        ObservedConvert observed(c.converter());
        observed.convert->convertFileWithOutputPath(c.output, "H264", c.size, 25, 1000, "AAC", 44100, "Stereo", 128);
        ASSERT_TRUE(vdtest::waitUntil([&] { return !observed.completions.empty(); }, 120000));
        ASSERT_TRUE(vdtest::waitForMainQueue());
        ASSERT_EQ(observed.completions.size(), 1u);
        EXPECT_FALSE(observed.completions[0].first);
        ASSERT_TRUE(observed.completions[0].second.has_value());
        EXPECT_EQ(observed.completions[0].second->domain, "DuvivIDI");
        EXPECT_EQ(observed.completions[0].second->message(), c.message);
        EXPECT_EQ(bytesOf(c.output), before);
        EXPECT_EQ(exporttest::leftoverFiles(folder), files);
    }
}

// The ways a single file is converted without the project exporter: the
// finished file takes the place of the one at the output path, and a cancel
// leaves that one as it was, even where the way cannot stop midway.
class QVConvertSingleFile : public QVConvertFiles
{
protected:
    void SetUp() override
    {
        QVConvertFiles::SetUp();
        folder = home.filePath("work");
        ASSERT_TRUE(QDir().mkpath(folder));
        input = folder + "/in.mp4";
        ASSERT_TRUE(vdtest::makeMedia(input, {.seconds = 2, .width = 640, .height = 360, .frameRate = 30,
                                              .audioFrequency = 440}));
        output = folder + "/out.mp4";
        ASSERT_TRUE(writeBytes(output, kEarlierFile));
    }

    struct Way
    {
        const char* what;
        QSizeF size;
        bool copiesTheStream;
    };

    // Starts converting the input as `way` says, to 30 frames a second.
    std::unique_ptr<ObservedConvert> start(const Way& way)
    {
        auto observed = std::make_unique<ObservedConvert>(QVConvert::initWithInputPath(input));
        const QVariantMap info = observed->convert->inputSourceInfo();
        const std::int64_t bitRate =
            way.copiesTheStream ? info.value(QVConvert::kEncodeInfoVideoBitRate).toLongLong() : 800;
        observed->convert->setIsOnlyConvertFile(true);
        observed->convert->convertFileWithOutputPath(output, "H264", way.size, 30, bitRate, "AAC", 44100, "Stereo",
                                                     128);
        EXPECT_NE(observed->convert->quickConvert(), nullptr);
        EXPECT_EQ(observed->convert->videoExport(), nullptr) << "the project exporter took the job";
        return observed;
    }

    static bool completes(ObservedConvert& observed)
    {
        return vdtest::waitUntil([&] { return !observed.completions.empty(); }, 120000) &&
               vdtest::waitForMainQueue();
    }

    const std::vector<Way> ways = {{"decoded and written", QSizeF(320, 180), false},
                                   {"stream copied", QSizeF(640, 360), true}};
    QString folder;
    QString input;
    QString output;
};

TEST_F(QVConvertSingleFile, AFinishedConversionReplacesTheFileAtTheOutputPath)
{
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(writeBytes(output, kEarlierFile));
        auto observed = start(way);
        ASSERT_TRUE(completes(*observed));
        ASSERT_EQ(observed->completions.size(), 1u);
        ASSERT_TRUE(observed->completions[0].first)
            << qPrintable(observed->completions[0].second ? observed->completions[0].second->message() : QString());
        const exporttest::ProbedFile probed = exporttest::probeFile(output);
        ASSERT_TRUE(probed.ok);
        ASSERT_NE(probed.first("video"), nullptr) << probed.describe();
        EXPECT_EQ(probed.first("video")->width, int(way.size.width()));
        EXPECT_EQ(exporttest::leftoverFiles(folder), QStringList({"in.mp4", "out.mp4"}));
    }
}

// A folder where the output should go: the conversion runs, but its file
// cannot take the folder's place.
TEST_F(QVConvertSingleFile, AFileThatCannotTakeTheOutputsPlaceFailsTheConversion)
{
    output = folder + "/taken.mp4";
    ASSERT_TRUE(QDir().mkpath(output));
    auto observed = start(ways.front());
    ASSERT_TRUE(completes(*observed));
    ASSERT_EQ(observed->completions.size(), 1u);
    EXPECT_FALSE(observed->completions[0].first);
    ASSERT_TRUE(observed->completions[0].second.has_value());
    EXPECT_TRUE(observed->completions[0].second->message().contains(output))
        << qPrintable(observed->completions[0].second->message());
    EXPECT_TRUE(QFileInfo(output).isDir());
    EXPECT_EQ(exporttest::leftoverFiles(folder), QStringList({"in.mp4", "out.mp4"}));
}

TEST_F(QVConvertSingleFile, ACancelledConversionKeepsTheFileAtTheOutputPath)
{
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        auto observed = start(way);
        observed->convert->cancel();
        ASSERT_TRUE(completes(*observed));
        vdtest::spin(200);
        ASSERT_TRUE(vdtest::waitForMainQueue());
        ASSERT_EQ(observed->completions.size(), 1u);
        EXPECT_FALSE(observed->completions[0].first);
        ASSERT_TRUE(observed->completions[0].second.has_value());
        EXPECT_EQ(observed->completions[0].second->message(), "canle converted.");
        EXPECT_EQ(bytesOf(output), kEarlierFile);
        EXPECT_EQ(exporttest::leftoverFiles(folder), QStringList({"in.mp4", "out.mp4"}));
    }
}

// --- Conversions through the project exporter ---

// A converter of one generated movie, run to its completion on the main
// loop. Both render paths draw with OpenGL.
class QVConvertExport : public vdtest::TempHomeTest
{
protected:
    void SetUp() override { REQUIRE_OPENGL(); }

    // A converter of `input` whose deliveries are collected.
    std::unique_ptr<ObservedConvert> converterOf(const QString& input)
    {
        auto observed = std::make_unique<ObservedConvert>();
        std::optional<platform::Error> error;
        observed->convert = QVConvert::initWithInputPath(input, &error);
        EXPECT_FALSE(error.has_value()) << qPrintable(error ? error->message() : QString());
        ObservedConvert* raw = observed.get();
        observed->convert->setProgressHandler([raw](float p, float r) { raw->reports.push_back({p, r}); });
        observed->convert->setCompletionHandler([raw](bool ok, const std::optional<platform::Error>& e) {
            raw->completions.emplace_back(ok, e);
        });
        return observed;
    }

    static bool completes(ObservedConvert& observed, int timeoutMs = 180000)
    {
        return vdtest::waitUntil([&] { return !observed.completions.empty(); }, timeoutMs);
    }

    exporttest::ExportEngine engineSetUp;
};

// A 1920 x 1080 movie with sound: the project keeps the movie's size and the
// export scales it to the output's.
TEST_F(QVConvertExport, FullHdMovieBecomesA720pMp4OfTheSameLength)
{
    exporttest::ClipSpec spec;
    spec.size = QSize(1920, 1080);
    // Two seconds keep the test quick on a software GPU; the scaling is the
    // same for any length.
    spec.seconds = 2;
    spec.left = QColor();
    spec.toneHz = 440;
    const QString input = exporttest::clipFile(spec);
    ASSERT_FALSE(input.isEmpty());
    auto observed = converterOf(input);
    observed->convert->setKeyFrameInterval(30);
    const QString output = home.filePath("converted.mp4");
    observed->convert->convertFileWithOutputPath(output, "H264", QSizeF(1280, 720), 30, 4000, "AAC", 44100, "Stereo",
                                                 320);
    ASSERT_TRUE(observed->convert->project());
    EXPECT_EQ(observed->convert->project()->videoSize(), QSizeF(1920, 1080));
    EXPECT_EQ(observed->convert->project()->backgroundColor(), QColor(Qt::black));
    ASSERT_TRUE(observed->convert->videoExport());
    EXPECT_FLOAT_EQ(observed->convert->videoExport()->keyFrameInterval(), 30);

    ASSERT_TRUE(completes(*observed));
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed->completions.size(), 1u);
    ASSERT_TRUE(observed->completions[0].first)
        << qPrintable(observed->completions[0].second ? observed->completions[0].second->message() : QString());
    EXPECT_FALSE(observed->completions[0].second.has_value());
    ASSERT_FALSE(observed->reports.empty());
    for (std::size_t index = 1; index < observed->reports.size(); ++index)
        EXPECT_GT(observed->reports[index].progress, observed->reports[index - 1].progress);

    const exporttest::ProbedFile probed = exporttest::probeFile(output);
    ASSERT_TRUE(probed.ok);
    const exporttest::ProbedStream* video = probed.first("video");
    const exporttest::ProbedStream* audio = probed.first("audio");
    ASSERT_NE(video, nullptr) << probed.describe();
    ASSERT_NE(audio, nullptr) << probed.describe();
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->height, 720);
    EXPECT_EQ(video->frames, 61); // t = 0 .. 2 s at 30 steps per second
    EXPECT_EQ(audio->codec, "aac");
    EXPECT_TRUE(exporttest::soundEndsWithPicture(exporttest::decodedSoundSeconds(output, 44100), 2.0, 1024.0 / 44100));
}

TEST_F(QVConvertExport, GifFormatWritesAnAnimatedGifOfTheRequestedRate)
{
    exporttest::ClipSpec spec;
    spec.seconds = 2;
    spec.toneHz = 440;
    const QString input = exporttest::clipFile(spec);
    ASSERT_FALSE(input.isEmpty());
    auto observed = converterOf(input);
    // Where the user keeps a file already: the finished GIF replaces it.
    const QString output = home.filePath("converted.gif");
    ASSERT_TRUE(writeBytes(output, kEarlierFile));
    observed->convert->convertGifWithOutputPath(output, QSizeF(160, 90), 10);
    ASSERT_TRUE(completes(*observed));
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed->completions.size(), 1u);
    ASSERT_TRUE(observed->completions[0].first)
        << qPrintable(observed->completions[0].second ? observed->completions[0].second->message() : QString());
    // A GIF keeps the project's background: no black is set for it.
    EXPECT_NE(observed->convert->project()->backgroundColor(), QColor(Qt::black));

    const exporttest::ProbedFile probed = exporttest::probeFile(output);
    ASSERT_TRUE(probed.ok);
    const exporttest::ProbedStream* video = probed.first("video");
    ASSERT_NE(video, nullptr) << probed.describe();
    EXPECT_EQ(video->codec, "gif");
    EXPECT_EQ(video->frames, 20); // trunc(2 s x 10)
    EXPECT_EQ(exporttest::gifLoopCount(output), 0);
    EXPECT_EQ(exporttest::leftoverFiles(home.path()).filter(".gif"), QStringList{"converted.gif"});
}

// The longest conversion covers only its first seconds, whether the limit
// was set before the start or while the export runs.
TEST_F(QVConvertExport, MaximumTimeEndsTheConversionEarly)
{
    exporttest::ClipSpec spec;
    spec.seconds = 12;
    spec.toneHz = 440;
    const QString input = exporttest::clipFile(spec);
    ASSERT_FALSE(input.isEmpty());

    auto before = converterOf(input);
    before->convert->setMaxConvertTime(2);
    const QString limited = home.filePath("limited.mp4");
    before->convert->convertFileWithOutputPath(limited, "H264", QSizeF(320, 180), 30, 1000, "AAC", 44100, "Stereo",
                                               128);
    ASSERT_TRUE(completes(*before));
    ASSERT_TRUE(before->completions[0].first);
    const exporttest::ProbedFile probed = exporttest::probeFile(limited);
    ASSERT_NE(probed.first("video"), nullptr) << probed.describe();
    EXPECT_EQ(probed.first("video")->frames, 60); // t = 0 .. 59/30: the step at 2 s is not taken
    EXPECT_NEAR(probed.duration, 2.0, 0.1);

    auto during = converterOf(input);
    const QString shortened = home.filePath("shortened.mp4");
    during->convert->convertFileWithOutputPath(shortened, "H264", QSizeF(320, 180), 30, 1000, "AAC", 44100, "Stereo",
                                               128);
    ASSERT_TRUE(during->convert->videoExport());
    EXPECT_FLOAT_EQ(during->convert->videoExport()->exportMaxTime(), 0);
    during->convert->setMaxConvertTime(3);
    EXPECT_FLOAT_EQ(during->convert->videoExport()->exportMaxTime(), 3);
    ASSERT_TRUE(completes(*during));
    ASSERT_TRUE(during->completions[0].first);
    EXPECT_LT(exporttest::probeFile(shortened, false).duration, 4.0);
}

TEST_F(QVConvertExport, CancelEndsOnceWithStopExportAndKeepsTheFileAtTheOutputPath)
{
    exporttest::ClipSpec spec;
    spec.seconds = 12;
    spec.toneHz = 440;
    const QString input = exporttest::clipFile(spec);
    ASSERT_FALSE(input.isEmpty());
    auto observed = converterOf(input);
    const QString output = home.filePath("cancelled.mp4");
    ASSERT_TRUE(writeBytes(output, kEarlierFile));
    observed->convert->convertFileWithOutputPath(output, "H264", QSizeF(320, 180), 30, 1000, "AAC", 44100, "Stereo",
                                                 128);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !observed->reports.empty() || !observed->completions.empty(); },
                                  60000));
    ASSERT_TRUE(observed->completions.empty());
    observed->convert->cancel();
    ASSERT_TRUE(completes(*observed, 10000));
    vdtest::spin(500);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed->completions.size(), 1u);
    EXPECT_FALSE(observed->completions[0].first);
    ASSERT_TRUE(observed->completions[0].second.has_value());
    EXPECT_EQ(observed->completions[0].second->message(), "stop export");
    EXPECT_EQ(bytesOf(output), kEarlierFile);
    EXPECT_EQ(exporttest::leftoverFiles(home.path()).filter(".mp4"), QStringList{"cancelled.mp4"});
}

// Two projects joined into one movie: the joined project holds copies of
// their clips, one after the other, and the projects stay as they were.
TEST_F(QVConvertExport, JoinedProjectsShareNoSourceWithTheProjectsTheyCameFrom)
{
    exporttest::ClipSpec spec;
    spec.seconds = 1;
    const QString input = exporttest::clipFile(spec);
    ASSERT_FALSE(input.isEmpty());
    std::vector<std::shared_ptr<engine::QVProject>> parts;
    for (int i = 0; i < 2; ++i) {
        auto part = engine::QVProject::create();
        ASSERT_TRUE(part->addSource(engine::QVSource::sourceWithFilePath(input), 0, 0,
                                    engine::QVProject::QVSourceHandleTypeNone));
        parts.push_back(part);
    }
    ObservedConvert observed;
    observed.convert->mergeItems({parts[0], parts[1]});
    observed.convert->convertFileWithOutputPath(home.filePath("joined.mp4"), "H264", QSizeF(320, 180), 30,
                                                2000, "AAC", 44100, "Stereo", 128);

    const auto joined = observed.convert->project();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->checkConsistency(), QStringList());
    ASSERT_EQ(joined->assetClips().size(), 2);
    for (const auto& part : parts) {
        SCOPED_TRACE("a project joined");
        const engine::QVSourcePtr own = part->assetClips().first();
        EXPECT_FALSE(joined->assetClips().contains(own));
        EXPECT_EQ(own->project(), part);
        EXPECT_EQ(own->startTime(), 0) << "the joined project moves its copy, not the project's clip";
        EXPECT_EQ(part->checkConsistency(), QStringList());
    }
    EXPECT_EQ(joined->assetClips()[0]->startTime(), 0);
    EXPECT_EQ(joined->assetClips()[1]->startTime(), parts[0]->duration());
    EXPECT_EQ(joined->assetClips()[1]->filePath(), input);

    ASSERT_TRUE(completes(observed));
}

} // namespace qvconvert_tests
