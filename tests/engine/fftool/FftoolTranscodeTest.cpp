// End-to-end runs of the command tool on generated files: the engine's own
// command lines and the timing options, checked with ffprobe.

#include "engine/fftool/ffmpeg.h"

#include "support/MediaFixture.h"
#include "tests/engine/fftool/FftoolArguments.h"
#include "tests/engine/fftool/FftoolLogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace fftool_transcode_test {

using vdtest::FftoolLogCapture;
using vdtest::runFfmpeg;
using vdtest::runFftoolArguments;

// One frame of the 25 fps fixtures; one AAC frame at 44.1 kHz.
constexpr double kFrame = 1.0 / 25.0;
constexpr double kAudioFrame = 1024.0 / 44100.0;

struct ProbedStream
{
    QString type;
    QString codec;
    QString language;
    double start = NAN;
    double duration = NAN;
    int sampleRate = 0;
    int channels = 0;
    int width = 0;
    int height = 0;
};

struct Probed
{
    bool ok = false;
    QString format;
    double duration = NAN;
    std::vector<ProbedStream> streams;

    const ProbedStream* first(const QString& type) const
    {
        for (const ProbedStream& s : streams) {
            if (s.type == type)
                return &s;
        }
        return nullptr;
    }
};

double number(const QJsonValue& value)
{
    bool ok = false;
    const double n = value.toString().toDouble(&ok);
    return ok ? n : NAN;
}

// Stream durations come from the container where it keeps them, else from
// the last packet ffprobe reads.
Probed probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    Probed result;
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return result;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    result.format = root["format"].toObject()["format_name"].toString();
    result.duration = number(root["format"].toObject()["duration"]);
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        ProbedStream stream;
        stream.type = s["codec_type"].toString();
        stream.codec = s["codec_name"].toString();
        stream.language = s["tags"].toObject()["language"].toString();
        stream.start = number(s["start_time"]);
        stream.duration = number(s["duration"]);
        stream.sampleRate = s["sample_rate"].toString().toInt();
        stream.channels = s["channels"].toInt();
        stream.width = s["width"].toInt();
        stream.height = s["height"].toInt();
        result.streams.push_back(stream);
    }
    result.ok = true;
    return result;
}

// The last packet's end time of each stream as ffprobe counts it (streams
// of containers without per-stream durations, such as Matroska).
double packetEnd(const QString& path, const QString& selector)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", selector, "-show_entries",
                              "packet=pts_time,duration_time", "-of", "csv=p=0", path});
    if (!ffprobe.waitForFinished(60000))
        return NAN;
    double end = NAN;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() < 2)
            continue;
        const double e = fields[0].toDouble() + fields[1].toDouble();
        if (std::isnan(end) || e > end)
            end = e;
    }
    return end;
}

const char* const kAss = R"([Script Info]
ScriptType: v4.00+
PlayResX: 320
PlayResY: 240

[V4+ Styles]
Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding
Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:00.20,0:00:01.00,Default,,0,0,0,,%1
Dialogue: 0,0:00:01.20,0:00:02.00,Default,,0,0,0,,%2
)";

// Generated once for the suite: small files in the formats the engine's
// own command lines meet.
class FftoolTranscodeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const QString d = s_dir->path() + "/";
        const QString video = "testsrc2=size=160x120:rate=25:duration=3";
        const QString sound = "sine=frequency=440:sample_rate=44100:duration=3";
        const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25"};
        s_ready = runFfmpeg(QStringList{"-f", "lavfi", "-i", video} + x264 + QStringList{d + "v.mp4"})
                  && runFfmpeg({"-f", "lavfi", "-i", sound, "-ac", "2", "-c:a", "aac", d + "a.aac"})
                  && runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2",
                                "-c:a", "aac", d + "short.aac"})
                  && runFfmpeg(QStringList{"-f", "lavfi", "-i", video, "-f", "lavfi", "-i", sound} + x264
                               + QStringList{"-c:a", "aac", "-ac", "2", d + "in.mp4"})
                  && runFfmpeg({"-i", d + "in.mp4", "-t", "1.4", "-c", "copy", "-f", "mpegts", d + "a.ts"})
                  && runFfmpeg({"-ss", "1.6", "-i", d + "in.mp4", "-c", "copy", "-f", "mpegts", d + "b.ts"})
                  && runFfmpeg(QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f",
                                           "lavfi", "-i", "sine=sample_rate=44100:duration=1"}
                               + x264 + QStringList{"-c:a", "aac", "-ac", "2", "-f", "mpegts", d + "large.ts"});
        for (const auto& [name, one, two] : {std::tuple{"en.ass", "Hello", "World"}, {"fr.ass", "Bonjour", "Monde"}}) {
            QFile file(d + name);
            s_ready = s_ready && file.open(QIODevice::WriteOnly)
                      && file.write(QString::fromUtf8(kAss).arg(one, two).toUtf8()) > 0;
        }
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override { ASSERT_TRUE(s_ready) << "the ffmpeg program could not make the fixtures"; }

    static QString path(const QString& name) { return s_dir->path() + "/" + name; }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static bool s_ready;
};

std::unique_ptr<QTemporaryDir> FftoolTranscodeTest::s_dir;
bool FftoolTranscodeTest::s_ready = false;

// Both streams as long as the source, starting together.
void expectAudioVideo(const Probed& out, double seconds)
{
    const ProbedStream* v = out.first("video");
    const ProbedStream* a = out.first("audio");
    ASSERT_TRUE(v && a);
    EXPECT_EQ(v->codec, "h264");
    EXPECT_EQ(a->codec, "aac");
    EXPECT_NEAR(v->duration, seconds, kFrame + 1e-6);
    EXPECT_NEAR(a->duration, seconds, kAudioFrame + kFrame);
    EXPECT_NEAR(v->start, a->start, kAudioFrame + 1e-3);
}

TEST_F(FftoolTranscodeTest, MergesAVideoAndASoundFileByCopy)
{
    const QString out = path("merged.mp4");
    ASSERT_EQ(runFftoolArguments(
                  {"-i", path("v.mp4"), "-i", path("a.aac"), "-vcodec", "copy", "-acodec", "copy", out}),
              0);
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    ASSERT_EQ(probed.streams.size(), 2u);
    expectAudioVideo(probed, 3.0);

    // Reader queues of a single packet: each reader waits for the loop at
    // every packet, and the result is the same.
    const QString tight = path("merged-tight.mp4");
    ASSERT_EQ(runFftoolArguments({"-thread_queue_size", "1", "-i", path("v.mp4"), "-thread_queue_size", "1",
                                  "-i", path("a.aac"), "-vcodec", "copy", "-acodec", "copy", tight}),
              0);
    QFile first(out);
    QFile second(tight);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll() == second.readAll());
}

TEST_F(FftoolTranscodeTest, ConvertsAndSeparatesByCopy)
{
    struct Case
    {
        const char* name;
        QStringList args; // between the input and the output
        const char* format;
        bool video;
    };
    const std::vector<Case> cases = {
        {"out.ts", {"-vcodec", "copy", "-acodec", "copy", "-vbsf", "h264_mp4toannexb"}, "mpegts", true},
        {"out.m4a", {"-vn", "-acodec", "copy"}, "mov,mp4,m4a,3gp,3g2,mj2", false},
        {"out.aac", {"-vn", "-acodec", "copy"}, "aac", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(c.name);
        ASSERT_EQ(runFftoolArguments(QStringList{"-i", path("in.mp4")} + c.args + QStringList{"-y", out}), 0);
        const Probed probed = probe(out);
        ASSERT_TRUE(probed.ok);
        EXPECT_EQ(probed.format, c.format);
        ASSERT_TRUE(probed.first("audio"));
        EXPECT_EQ(probed.first("audio")->codec, "aac");
        EXPECT_EQ(probed.first("video") != nullptr, c.video);
        EXPECT_NEAR(probed.duration, 3.0, 0.1);
        if (c.video) {
            EXPECT_NEAR(probed.first("video")->start, probed.first("audio")->start, kAudioFrame + 1e-3);
        }
    }
}

TEST_F(FftoolTranscodeTest, CopiesVideoAndReencodesSoundWithItsSettings)
{
    const QString out = path("settings.mp4");
    ASSERT_EQ(runFftoolArguments({"-i", path("in.mp4"), "-vcodec", "copy", "-acodec", "aac", "-ar", "44100",
                                  "-ab", "128k", "-ac", "2", "-y", out}),
              0);
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    expectAudioVideo(probed, 3.0);
    EXPECT_EQ(probed.first("audio")->sampleRate, 44100);
    EXPECT_EQ(probed.first("audio")->channels, 2);
}

TEST_F(FftoolTranscodeTest, JoinsTransportStreamPiecesByConcatenation)
{
    const QString out = path("joined.mp4");
    ASSERT_EQ(runFftoolArguments({"-i", "concat:" + path("a.ts") + "|" + path("b.ts"), "-c", "copy", out}),
              0);
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    // The second piece's clock starts again near zero: the join must be
    // seamless, not a gap or a step back.
    const Probed a = probe(path("a.ts"));
    const Probed b = probe(path("b.ts"));
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_NEAR(probed.first("video")->duration, a.first("video")->duration + b.first("video")->duration, 2 * kFrame);
    EXPECT_NEAR(probed.first("video")->start, probed.first("audio")->start, kAudioFrame + 1e-3);
}

TEST_F(FftoolTranscodeTest, MuxesTwoTaggedSubtitleTracks)
{
    const QString out = path("subtitled.mkv");
    ASSERT_EQ(runFftoolArguments({"-i",
                                  path("in.mp4"),
                                  "-i",
                                  path("en.ass"),
                                  "-i",
                                  path("fr.ass"),
                                  "-map",
                                  "0:0",
                                  "-map",
                                  "0:1",
                                  "-map",
                                  "1",
                                  "-map",
                                  "2",
                                  "-c:a",
                                  "copy",
                                  "-c:v",
                                  "copy",
                                  "-c:s",
                                  "copy",
                                  "-metadata:s:s:0",
                                  "language=en",
                                  "-metadata:s:s:1",
                                  "language=fr",
                                  out}),
              0);
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    ASSERT_EQ(probed.streams.size(), 4u);
    EXPECT_EQ(probed.streams[0].type, "video");
    EXPECT_EQ(probed.streams[1].type, "audio");
    EXPECT_EQ(probed.streams[2].codec, "ass");
    EXPECT_EQ(probed.streams[2].language, "en");
    EXPECT_EQ(probed.streams[3].codec, "ass");
    EXPECT_EQ(probed.streams[3].language, "fr");
    // The container may shift everything by the sound's priming samples.
    EXPECT_NEAR(packetEnd(out, "v:0"), 3.0, kFrame + kAudioFrame);
    EXPECT_NEAR(packetEnd(out, "s:0"), 2.0, kAudioFrame + 1e-3);
}

TEST_F(FftoolTranscodeTest, EncodesTextSubtitlesWithTheirStyles)
{
    // The text encoders start from the styles the subtitle decoder read.
    const QString out = path("mov-text.mp4");
    ASSERT_EQ(runFftoolArguments({"-i", path("in.mp4"), "-i", path("en.ass"), "-map", "0", "-map", "1",
                                  "-c:v", "copy", "-c:a", "copy", "-c:s", "mov_text", "-y", out}),
              0);
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    ASSERT_EQ(probed.streams.size(), 3u);
    EXPECT_EQ(probed.streams[2].codec, "mov_text");
    EXPECT_NEAR(packetEnd(out, "s:0"), 2.0, 1e-3);
}

TEST_F(FftoolTranscodeTest, PictureSizeChangeRebuildsTheFilters)
{
    // A second piece twice as large: the graph is rebuilt and scales it to
    // the size the encoder was opened with.
    const QString out = path("resized.mp4");
    FftoolLogCapture log(AV_LOG_DEBUG);
    ASSERT_EQ(runFftoolArguments({"-i", "concat:" + path("a.ts") + "|" + path("large.ts"), "-c:v", "libx264",
                                  "-preset", "ultrafast", "-c:a", "aac", "-y", out}),
              0);
    EXPECT_TRUE(log.contains("frame changed from size:160x120 fmt:yuv420p to size:320x240 fmt:yuv420p"));
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    const ProbedStream* v = probed.first("video");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->width, 160);
    EXPECT_EQ(v->height, 120);
    const Probed first = probe(path("a.ts"));
    ASSERT_TRUE(first.ok);
    EXPECT_NEAR(v->duration, first.first("video")->duration + 1.0, 2 * kFrame);
}

TEST_F(FftoolTranscodeTest, TwoPassEncodingReadsWhatTheFirstPassWrote)
{
    const QString log = path("two-pass");
    const QStringList encode{"-i", path("in.mp4"), "-an", "-c:v", "mpeg4", "-b:v", "200k", "-passlogfile", log};
    ASSERT_EQ(runFftoolArguments(encode + QStringList{"-pass", "1", "-f", "null", "-"}), 0);
    QFile statistics(log + "-0.log");
    ASSERT_TRUE(statistics.open(QIODevice::ReadOnly));
    EXPECT_EQ(statistics.readAll().count('\n'), 75); // a line per frame

    const QString out = path("two-pass.mp4");
    ASSERT_EQ(runFftoolArguments(encode + QStringList{"-pass", "2", "-y", out}), 0);
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    ASSERT_TRUE(probed.first("video"));
    EXPECT_EQ(probed.first("video")->codec, "mpeg4");
}

TEST_F(FftoolTranscodeTest, TrimsWhileReencoding)
{
    const QString out = path("trimmed.mp4");
    FftoolLogCapture log;
    ASSERT_EQ(runFftoolArguments({"-ss", "00:00:01", "-i", path("in.mp4"), "-t", "00:00:02", "-c:v",
                                  "libx264", "-c:a", "aac", "-strict", "experimental", out}),
              0)
        << log.all();
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    expectAudioVideo(probed, 2.0);
    EXPECT_TRUE(log.contains("Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))")) << log.all();
}

TEST_F(FftoolTranscodeTest, DurationOptionWinsOverStopTime)
{
    const QString out = path("t-and-to.mp4");
    FftoolLogCapture log;
    ASSERT_EQ(runFftoolArguments({"-i", path("in.mp4"), "-t", "1", "-to", "2", "-c:v", "libx264", "-preset",
                                  "ultrafast", "-c:a", "aac", out}),
              0);
    EXPECT_TRUE(log.contains("-t and -to cannot be used together; using -t."));
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    EXPECT_NEAR(probed.first("video")->duration, 1.0, kFrame + 1e-6);
}

TEST_F(FftoolTranscodeTest, TimingOptionsShapeTheOutput)
{
    struct Case
    {
        const char* name;
        QStringList args; // the whole command line but the output
        double videoSeconds;
        double audioStart;
        // A copy can only cut between packets; an encoder still gives out
        // the pictures it holds when the sound ends the file.
        double tolerance = 2 * kFrame + 1e-6;
    };
    const QStringList encode{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"};
    const std::vector<Case> cases = {
        // A frame limit on the picture; the sound still runs its length.
        {"frames.mp4", QStringList{"-i", path("in.mp4"), "-frames:v", "10"} + encode, 10 * kFrame, 0.0},
        // The file ends with its shortest stream, here a one-second sound.
        {"shortest-copy.mp4", {"-i", path("v.mp4"), "-i", path("short.aac"), "-c", "copy", "-shortest"}, 1.0, 0.0},
        {"shortest-encode.mp4", QStringList{"-i", path("v.mp4"), "-i", path("short.aac"), "-shortest"} + encode, 1.0,
         0.0, 0.3},
        // A whole input moved later in time.
        {"offset.mp4", {"-i", path("v.mp4"), "-itsoffset", "1", "-i", path("a.aac"), "-c", "copy"}, 3.0, 1.0},
        // A looped input plays twice, its second pass after the first.
        {"loop.mp4", {"-stream_loop", "1", "-i", path("in.mp4"), "-c", "copy"}, 6.0, 0.0},
        // An output start cuts the beginning off both streams.
        {"output-ss.mp4", QStringList{"-i", path("in.mp4"), "-ss", "1"} + encode, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(c.name);
        ASSERT_EQ(runFftoolArguments(c.args + QStringList{"-y", out}), 0);
        const Probed probed = probe(out);
        ASSERT_TRUE(probed.ok);
        const ProbedStream* v = probed.first("video");
        const ProbedStream* a = probed.first("audio");
        ASSERT_TRUE(v && a);
        EXPECT_NEAR(v->duration, c.videoSeconds, c.tolerance);
        EXPECT_NEAR(a->start - v->start, c.audioStart, kAudioFrame + 1e-3);
    }
}

TEST_F(FftoolTranscodeTest, EmptyOutputFailsWhenAskedTo)
{
    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments({"-i", path("v.mp4"), "-t", "0", "-c", "copy", "-abort_on", "empty_output",
                                  "-y", path("empty.mp4")}),
              1);
    EXPECT_TRUE(log.contains("Empty output")) << log.all();
}

TEST_F(FftoolTranscodeTest, DamagedInputIsFatalOnlyWithXerror)
{
    // Twenty transport packets in the middle overwritten (their sync bytes
    // kept), read beside a second input so that reader threads run.
    QFile source(path("a.ts"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    const qsizetype from = bytes.size() / 2 / 188 * 188;
    for (qsizetype i = from; i < from + 188 * 20 && i < bytes.size(); ++i) {
        if (i % 188)
            bytes[i] = char(0x55);
    }
    QFile broken(path("broken.ts"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write(bytes) == bytes.size());
    broken.close();
    const QStringList args{"-i", path("broken.ts"), "-i", path("a.aac"), "-map", "0:v", "-map", "1:a",
                           "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-y", path("damaged.mp4")};

    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments(QStringList{"-xerror"} + args), 1);
    EXPECT_TRUE(log.contains("corrupt input packet in stream 0")) << log.all();

    // The run ended, the process did not: the same input converts without
    // -xerror, its damage counted rather than fatal.
    EXPECT_EQ(runFftoolArguments(args), 0);
    const Probed probed = probe(path("damaged.mp4"));
    ASSERT_TRUE(probed.ok);
    EXPECT_TRUE(probed.first("video") && probed.first("audio"));
}

// The damaged pictures make the decoder's worker threads complain (those
// of frame threading log with copies of the decoder's context): a quiet
// run's decoder is quiet too, whichever thread speaks for it.
TEST_F(FftoolTranscodeTest, AQuietRunIsQuietOnItsDecodersThreadsToo)
{
    QFile source(path("v.mp4"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // Eight bytes at each of forty places in the pictures' data, between the
    // header at the start and the index at the end.
    for (int place = 0; place < 40; ++place) {
        const qsizetype at = bytes.size() / 5 + place * (bytes.size() * 7 / 10 / 40);
        for (qsizetype i = at; i < at + 8; ++i)
            bytes[i] = char(bytes[i] ^ 0xa5);
    }
    const QString damaged = path("damaged-pictures.mp4");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();

    const QStringList args{"-threads", "4", "-i", damaged, "-c:v", "mpeg4", "-y", path("quiet.mkv")};
    {
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments(args), 0);
        ASSERT_GT(log.count("concealing"), 5u) << log.all();
    }
    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments(QStringList{"-loglevel", "quiet"} + args), 0);
    EXPECT_EQ(log.all(), "");
}

TEST_F(FftoolTranscodeTest, DecoderThatNeverGivesAPictureStillEndsTheRun)
{
    // A decoder of another codec forced onto the pictures: it opens with a
    // picture format of its own but decodes none of them, and the picture's
    // graph must still learn that its input ended.
    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments({"-c:v", "msmpeg4v3", "-i", path("in.mp4"), "-c:v", "libx264", "-preset",
                                  "ultrafast", "-c:a", "aac", "-y", path("no-pictures.mp4")}),
              0);
    EXPECT_TRUE(log.contains("Error while decoding stream #0:0")) << log.all();
}

TEST_F(FftoolTranscodeTest, OptionalMapOfAMissingStreamIsSkipped)
{
    const QString out = path("optional-map.mp4");
    ASSERT_EQ(runFftoolArguments({"-i", path("v.mp4"), "-map", "0:0", "-map", "0:1?", "-c", "copy", out}), 0);
    const Probed probed = probe(out);
    ASSERT_TRUE(probed.ok);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].type, "video");

    // Without the question mark the same map ends the run.
    EXPECT_EQ(
        runFftoolArguments({"-i", path("v.mp4"), "-map", "0:0", "-map", "0:1", "-c", "copy", "-y", out}), 1);
}

TEST_F(FftoolTranscodeTest, CopiedVideoShowsNoQualityOnTheLastStatusLine)
{
    FftoolLogCapture log;
    ASSERT_EQ(runFftoolArguments({"-i", path("in.mp4"), "-c", "copy", "-y", path("copied.mkv")}), 0);
    EXPECT_TRUE(log.contains("q=-1.0 Lsize=")) << log.all();
}

TEST_F(FftoolTranscodeTest, TrailerThatCannotBeWrittenFailsTheRun)
{
    // A raw stream has no header to write, and the few packets of a short
    // piece stay in the output buffer until the trailer flushes them into a
    // device that is always full.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    FftoolLogCapture log;
    EXPECT_NE(
        runFftoolArguments({"-i", path("v.mp4"), "-t", "0.2", "-c", "copy", "-f", "h264", "-y", "/dev/full"}),
        0);
    EXPECT_TRUE(log.contains("Error writing trailer of /dev/full")) << log.all();
}

} // namespace fftool_transcode_test
} // namespace
