// The command tool's input and output files on generated media: which
// streams an output gets, what a map or a metadata key reaches, when an
// output may be written, and that file names never change what a command
// does.

#include "engine/fftool/cmdutils.h"
#include "engine/fftool/ffmpeg.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/TempHome.h"
#include "tests/engine/fftool/FftoolArguments.h"
#include "tests/engine/fftool/FftoolLogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace fftool_files_test {

using vdtest::FftoolLogCapture;
using vdtest::runFfmpeg;
using vdtest::runFftoolArguments;

struct Stream
{
    QString type;
    QString codec;
    QString language;
    int channels = 0;
    int width = 0;
    int height = 0;
};

std::vector<Stream> probeStreams(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path});
    std::vector<Stream> streams;
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return streams;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        streams.push_back({s["codec_type"].toString(), s["codec_name"].toString(),
                           s["tags"].toObject()["language"].toString(), s["channels"].toInt(), s["width"].toInt(),
                           s["height"].toInt()});
    }
    return streams;
}

const char* const kAss = R"([Script Info]
ScriptType: v4.00+
PlayResX: 160
PlayResY: 120

[V4+ Styles]
Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding
Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:00.20,0:00:01.00,Default,,0,0,0,,Hello
)";

// Small files made once: pictures of two sizes, sound of two, six and no
// channels, an ASS file and a Matroska file carrying an attachment named
// font.bin.
class FftoolFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const QString d = s_dir->path() + "/";
        auto video = [](int w, int h) {
            return QStringList{"-f", "lavfi", "-i", QString("testsrc2=size=%1x%2:rate=25:duration=1").arg(w).arg(h)};
        };
        auto sound = [](const char* layout) {
            return QStringList{"-f", "lavfi", "-i",
                               QString("sine=frequency=440:sample_rate=44100:duration=1,aformat=channel_layouts=%1")
                                   .arg(layout)};
        };
        const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
        s_ready = runFfmpeg(video(320, 240) + x264 + QStringList{d + "video.mp4"})
                  && runFfmpeg(sound("stereo") + QStringList{"-c:a", "aac", d + "stereo.m4a"})
                  && runFfmpeg(video(160, 120) + sound("stereo") + x264 + QStringList{"-c:a", "aac", d + "small.mp4"})
                  && runFfmpeg(video(320, 240) + sound("5.1") + x264 + QStringList{"-c:a", "aac", d + "surround.mp4"});
        QFile ass(d + "sub.ass");
        s_ready = s_ready && ass.open(QIODevice::WriteOnly) && ass.write(kAss) > 0;
        ass.close();
        QFile font(d + "font.bin");
        s_ready = s_ready && font.open(QIODevice::WriteOnly) && font.write("attached bytes") > 0;
        font.close();
        s_ready = s_ready
                  && runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=0.2", "-c:v", "libx264",
                                "-attach", d + "font.bin", "-metadata:s:t", "mimetype=application/octet-stream",
                                d + "font.mkv"});
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override { ASSERT_TRUE(s_ready) << "the ffmpeg program could not make the fixtures"; }

    static QString path(const QString& name) { return s_dir->path() + "/" + name; }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static bool s_ready;
};

std::unique_ptr<QTemporaryDir> FftoolFilesTest::s_dir;
bool FftoolFilesTest::s_ready = false;

// The merge of the movie writer's files copies whatever the automatic choice
// takes: the largest picture and the sound with most channels, wherever they
// are.
TEST_F(FftoolFilesTest, AutomaticChoiceTakesTheLargestPictureAndTheMostChannels)
{
    struct Case
    {
        const char* first;
        const char* second;
        int width;
        int channels;
    };
    const Case cases[] = {
        {"video.mp4", "stereo.m4a", 320, 2},
        // The first file's sound has fewer channels and its picture is
        // smaller: both come from the second.
        {"small.mp4", "surround.mp4", 320, 6},
        // A six-channel track beside the picture beats a stereo sound file.
        {"surround.mp4", "stereo.m4a", 320, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + c.second);
        const QString out = path("merged.mp4");
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments(
                      {"-i", path(c.first), "-i", path(c.second), "-vcodec", "copy", "-acodec", "copy", out}),
                  0);
        const std::vector<Stream> streams = probeStreams(out);
        ASSERT_EQ(streams.size(), 2u);
        EXPECT_EQ(streams[0].type, "video");
        EXPECT_EQ(streams[0].width, c.width);
        EXPECT_EQ(streams[1].type, "audio");
        EXPECT_EQ(streams[1].channels, c.channels);
    }
}

TEST_F(FftoolFilesTest, EachInputReportsItsDurationOnceInCommandLineOrder)
{
    const QString out = path("reports.mkv");
    QFile::remove(out);
    FftoolLogCapture log(AV_LOG_VERBOSE);
    ASSERT_EQ(runFftoolArguments({"-i", path("video.mp4"), "-i", path("sub.ass"), "-map", "0", "-map", "1",
                                  "-c", "copy", out}),
              0);
    const std::string text = log.all();
    EXPECT_EQ(log.count("Input #0 reports a duration of"), 1u);
    EXPECT_EQ(log.count("Input #1 reports a duration of"), 1u);
    EXPECT_LT(text.find("Input #0 reports"), text.find("Input #1 reports"));
}

TEST_F(FftoolFilesTest, MapsThatMatchNothingFailUnlessMarkedOptional)
{
    const QString out = path("mapped.mkv");
    {
        QFile::remove(out);
        FftoolLogCapture log(AV_LOG_VERBOSE);
        EXPECT_EQ(
            runFftoolArguments({"-i", path("video.mp4"), "-map", "0:0", "-map", "0:1?", "-c", "copy", out}),
            0);
        EXPECT_TRUE(log.contains("Stream map '0:1?' matches no streams; ignoring.\n"));
        EXPECT_EQ(probeStreams(out).size(), 1u);
    }
    {
        QFile::remove(out);
        FftoolLogCapture log;
        EXPECT_EQ(
            runFftoolArguments({"-i", path("video.mp4"), "-map", "0:0", "-map", "0:1", "-c", "copy", out}),
            1);
        EXPECT_TRUE(log.contains("Stream map '0:1' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n"));
        EXPECT_FALSE(QFile::exists(out));
    }
    {
        // A negative map takes back what an earlier one gave.
        QFile::remove(out);
        EXPECT_EQ(
            runFftoolArguments({"-i", path("surround.mp4"), "-map", "0", "-map", "-0:a", "-c", "copy", out}),
            0);
        const std::vector<Stream> streams = probeStreams(out);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].type, "video");
    }
    {
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments({"-i", path("video.mp4"), "-map", "3", "-c", "copy", out}), 1);
        EXPECT_TRUE(log.contains("Invalid input file index: 3.\n"));
    }
}

// No question is ever put on standard input: an existing output needs -y.
TEST_F(FftoolFilesTest, AnExistingOutputIsOnlyReplacedWithY)
{
    const QString out = path("existing.mkv");
    QFile::remove(out);
    {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QStringList input{"-i", path("video.mp4"), "-c", "copy"};
    struct Case
    {
        QStringList extra;
        QString name;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{}, out, 1, "File '" + out.toStdString() + "' already exists. Exiting.\n"},
        {{"-n"}, out, 1, "File '" + out.toStdString() + "' already exists. Exiting.\n"},
        {{}, "file:" + out, 1, "File 'file:" + out.toStdString() + "' already exists. Exiting.\n"},
        {{"-y", "-n"}, out, 1, "Error, both -y and -n supplied. Exiting.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString() + " " + c.name.toStdString());
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments(c.extra + input + QStringList{c.name}), c.status);
        EXPECT_TRUE(log.contains(c.message)) << log.all();
        EXPECT_EQ(QFileInfo(out).size(), 7) << "the existing file was touched";
    }
    EXPECT_EQ(runFftoolArguments(QStringList{"-y"} + input + QStringList{out}), 0);
    EXPECT_EQ(probeStreams(out).size(), 1u);
    // -y belonged to that run only.
    EXPECT_EQ(runFftoolArguments(input + QStringList{out}), 1);
}

// Even with -y, a run never writes over a file it reads, however the two
// names spell it: the file is left as it was and the run fails.
TEST_F(FftoolFilesTest, AnOutputThatIsOneOfTheInputsIsRefusedWhateverItsSpelling)
{
    QTemporaryDir work(path("same-XXXXXX"));
    const QString source = work.filePath("source.mp4");
    ASSERT_TRUE(QFile::copy(path("video.mp4"), source));
    ASSERT_TRUE(QDir(work.path()).mkdir("inner"));
    ASSERT_TRUE(QFile::link(source, work.filePath("link.mp4")));
    std::error_code linked;
    std::filesystem::create_hard_link(source.toStdString(), work.filePath("hard.mp4").toStdString(), linked);
    ASSERT_FALSE(linked) << linked.message();
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

    struct Case
    {
        QStringList arguments; // after -y, outputs included
        std::string message;
    };
    const std::string sourceName = source.toStdString();
    const QString fresh = work.filePath("fresh.mkv");
    const Case cases[] = {
        {{"-i", source, "-c", "copy", source}, "Output file '" + sourceName + "' is input file #0"},
        {{"-i", source, "-c", "copy", "source.mp4"}, "Output file 'source.mp4' is input file #0"},
        {{"-i", "source.mp4", "-c", "copy", source}, "is input file #0 ('source.mp4')"},
        {{"-i", source, "-c", "copy", "./source.mp4"}, "Output file './source.mp4' is input file #0"},
        {{"-i", source, "-c", "copy", "inner/../source.mp4"}, "is input file #0"},
        {{"-i", source, "-c", "copy", "link.mp4"}, "Output file 'link.mp4' is input file #0"},
        {{"-i", "link.mp4", "-c", "copy", source}, "is input file #0 ('link.mp4')"},
        {{"-i", source, "-c", "copy", "hard.mp4"}, "Output file 'hard.mp4' is input file #0"},
        {{"-i", "file:" + source, "-c", "copy", "file:source.mp4"}, "Output file 'file:source.mp4' is input file #0"},
        {{"-i", "concat:" + source, "-c", "copy", source}, "is input file #0"},
        {{"-i", path("stereo.m4a"), "-i", source, "-map", "1", "-c", "copy", source}, "is input file #1"},
        {{"-i", source, "-c", "copy", fresh, "-c", "copy", "source.mp4"}, "Output file 'source.mp4' is input file #0"},
    };
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(fresh);
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments(QStringList{"-y"} + c.arguments), 1);
        EXPECT_TRUE(log.contains(c.message)) << log.all();
        QFile after(source);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == bytes) << "the input was changed";
    }
    // Another file beside it is written as before.
    EXPECT_EQ(runFftoolArguments({"-y", "-i", "link.mp4", "-c", "copy", "inner/copy.mp4"}), 0);
    QDir::setCurrent(previous);
}

// Whatever opens a file that a run writes (a muxer it nests, one that writes
// segments, lists or playlists, the run's own logs), the run never writes
// over a file it reads, and without -y never replaces an existing file: it
// ends with its message before it writes there. A run that cannot decode
// what it must writes nothing either, not even the sound alone.
TEST_F(FftoolFilesTest, NoRouteWritesOverAnInputOrAnExistingFile)
{
    vdtest::TempHome home;
    struct Route
    {
        const char* name;
        QStringList arguments; // "IN" stands for the input, "LIST" for a concat list of it
        QString written;       // the file the route writes, relative to the working folder
        std::string refusal;   // the message with -y
        // With -y the written file is the input; else it is a file of the
        // user's, and the route is refused before that file is looked at.
        bool overInput = true;
        const char* report = nullptr; // FFREPORT's text, for the report's route
    };
    const QString reportFile = QString::fromStdString(fftool_report_folder()) + "/report.mp4";
    const std::string isInput = "is input file #0";
    const Route routes[] = {
        {"tee output", {"-i", "IN", "-map", "0", "-c", "copy", "-f", "tee", "[f=mp4]teed.mp4"}, "teed.mp4", isInput},
        {"progress", {"-progress", "progress.mp4", "-i", "IN", "-c", "copy", "fresh.mkv"}, "progress.mp4", isInput},
        {"video statistics",
         {"-i", "IN", "-an", "-c:v", "mpeg4", "-vstats_file", "vstats.mp4", "fresh.mkv"},
         "vstats.mp4",
         isInput},
        {"segment list",
         {"-i", "IN", "-c", "copy", "-f", "segment", "-segment_list", "list.mp4", "part%d.ts"},
         "list.mp4",
         isInput},
        {"hls segment pattern",
         {"-i", "IN", "-c", "copy", "-f", "hls", "-hls_segment_filename", "chunk%d.ts", "play.m3u8"},
         "chunk0.ts",
         isInput},
        {"hls single segment",
         {"-i", "IN", "-c", "copy", "-f", "hls", "-hls_flags", "single_file", "-hls_segment_filename", "chunk.mp4",
          "play.m3u8"},
         "chunk.mp4",
         isInput},
        {"hls playlist", {"-i", "IN", "-c", "copy", "-f", "hls", "playlist.m3u8"}, "playlist.m3u8", isInput},
        {"segment pattern", {"-i", "IN", "-c", "copy", "-f", "segment", "seg%d.ts"}, "seg0.ts", isInput},
        {"picture pattern", {"-i", "IN", "-frames:v", "2", "-f", "image2", "frame%d.png"}, "frame1.png", isInput},
        {"concat list entry",
         {"-f", "concat", "-safe", "0", "-i", "LIST", "-c", "copy", "joined.mp4"},
         "joined.mp4",
         "is read by input file #0"},
        {"two-pass log",
         {"-i", "IN", "-an", "-c:v", "mpeg4", "-pass", "1", "-passlogfile", "twopass", "fresh.mkv"},
         "twopass-0.log",
         isInput},
        {"report", {"-report", "-i", "IN", "-c", "copy", "fresh.mkv"}, reportFile, isInput, true, "file=report.mp4"},
        {"dumped attachment",
         {"-dump_attachment:t", "", "-i", path("font.mkv"), "-i", "IN", "-map", "1", "-c", "copy", "fresh.mkv"},
         "font.bin",
         "is input file #1"},
        {"hardware decoding with sound",
         {"-hwaccel", "videotoolbox", "-i", "IN", "-c:v", "mpeg4", "-c:a", "aac", "decoded.mkv"},
         "decoded.mkv",
         "videotoolbox hwaccel requested for input stream #0:0, but cannot be initialized.\n",
         false},
        // Read as a raw stream of a codec this system has no decoder for.
        {"missing decoder",
         {"-f", "avs2", "-i", "IN", "-map", "0", "-c:v", "mpeg4", "decoded.mkv"},
         "decoded.mkv",
         "Decoder (codec avs2) not found for input stream #0:0\n",
         false},
    };
    const QByteArray media = vdtest::readFile(path("small.mp4"));
    ASSERT_FALSE(media.isEmpty());
    const QByteArray kept = "keep me";
    // Whichever way the test leaves, the next one starts where this one did.
    struct Restore
    {
        QString folder = QDir::currentPath();
        ~Restore()
        {
            unsetenv("FFREPORT");
            QDir::setCurrent(folder);
        }
    } restore;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        if (route.report)
            setenv("FFREPORT", route.report, 1);
        else
            unsetenv("FFREPORT");
        for (const bool withY : {true, false}) {
            SCOPED_TRACE(withY ? "with -y" : "without -y");
            QTemporaryDir work(path("routes-XXXXXX"));
            ASSERT_TRUE(QDir::setCurrent(work.path()));
            const QString written = QDir(work.path()).filePath(route.written);
            const bool overInput = withY && route.overInput;
            const QString input = overInput ? written : work.filePath("source.mp4");
            ASSERT_TRUE(vdtest::writeFile(input, media));
            if (!overInput) {
                ASSERT_TRUE(vdtest::writeFile(written, kept));
            }
            ASSERT_TRUE(vdtest::writeFile(work.filePath("list.txt"), "file '" + input.toUtf8() + "'\n"));
            QStringList arguments;
            if (withY)
                arguments << "-y";
            for (const QString& argument : route.arguments)
                arguments << (argument == "IN" ? input : argument == "LIST" ? work.filePath("list.txt") : argument);

            FftoolLogCapture log;
            EXPECT_EQ(runFftoolArguments(arguments), 1);
            const bool refusedFirst = withY || !route.overInput;
            EXPECT_TRUE(log.contains(refusedFirst ? route.refusal : "' already exists. Exiting.\n")) << log.all();
            EXPECT_TRUE(vdtest::readFile(written) == (overInput ? media : kept));
            EXPECT_TRUE(vdtest::readFile(input) == media);
        }
        QFile::remove(reportFile);
    }
}

// What a muxer wrote itself it may write again without -y: a playlist or a
// segment list is rewritten after every segment.
TEST_F(FftoolFilesTest, MuxersRewriteTheirOwnFilesWithoutY)
{
    QTemporaryDir work(path("rewrites-XXXXXX"));
    const QStringList pictures{"-i", path("video.mp4"), "-c:v", "mpeg4", "-g", "5"};
    EXPECT_EQ(runFftoolArguments(pictures + QStringList{"-f", "hls", "-hls_time", "0.2", "-hls_list_size", "0",
                                                        work.filePath("play.m3u8")}),
              0);
    EXPECT_GE(vdtest::readFile(work.filePath("play.m3u8")).count("#EXTINF"), 3);
    EXPECT_EQ(runFftoolArguments(pictures + QStringList{"-f", "segment", "-segment_time", "0.2", "-segment_list",
                                                        work.filePath("parts.m3u8"), work.filePath("part%d.ts")}),
              0);
    EXPECT_GE(vdtest::readFile(work.filePath("parts.m3u8")).count("part"), 3);
}

// A segment that may not be written ends the run there, though the segments
// before it were written: no later one follows.
TEST_F(FftoolFilesTest, AFileRefusedWhilePacketsFlowEndsTheRunThere)
{
    QTemporaryDir work(path("segments-XXXXXX"));
    ASSERT_TRUE(vdtest::writeFile(work.filePath("part2.ts"), "keep me"));
    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments({"-i", path("video.mp4"), "-c:v", "mpeg4", "-g", "5", "-f", "segment",
                                  "-segment_time", "0.2", work.filePath("part%d.ts")}),
              1);
    EXPECT_TRUE(log.contains("File '" + work.filePath("part2.ts").toStdString() + "' already exists. Exiting.\n"))
        << log.all();
    EXPECT_TRUE(QFile::exists(work.filePath("part1.ts")));
    EXPECT_EQ(vdtest::readFile(work.filePath("part2.ts")), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(work.filePath("part3.ts")));
}

// The program's standard streams are not the command line's to use: a run
// that names one fails before it reads or writes a byte there.
TEST_F(FftoolFilesTest, StandardStreamsAreRefusedAsInputsAndOutputs)
{
    // A stream waiting on standard input is left whole.
    QByteArray stream;
    {
        const QString piped = path("piped.mkv");
        ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=0.2", "-c:v", "mpeg4",
                               "-y", piped}));
        QFile file(piped);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        stream = file.readAll();
        ASSERT_LT(stream.size(), 60000) << "must fit a pipe's buffer";
    }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], stream.constData(), size_t(stream.size())), stream.size());
    ::close(ends[1]);
    const int savedInput = ::dup(0);
    ::dup2(ends[0], 0);
    const QString out = path("from-stdin.mkv");
    QFile::remove(out);
    int status = -1;
    {
        FftoolLogCapture log;
        status = runFftoolArguments({"-y", "-i", "-", "-c", "copy", out});
        EXPECT_TRUE(log.contains("Input '-' is one of the program's standard streams")) << log.all();
    }
    QByteArray left(stream.size() + 1, '\0');
    const ssize_t kept = ::read(0, left.data(), size_t(left.size()));
    ::dup2(savedInput, 0);
    ::close(savedInput);
    ::close(ends[0]);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(kept, stream.size()) << "the run read standard input";
    EXPECT_FALSE(QFile::exists(out));

    QTemporaryDir work(path("streams-XXXXXX"));
    ASSERT_TRUE(QFile::link("/dev/stdout", work.filePath("out-link")));
    const QStringList input{"-i", path("video.mp4"), "-c", "copy", "-f", "matroska"};
    struct Case
    {
        QStringList arguments; // after -y
        std::string message;
    };
    const Case cases[] = {
        {{"-i", "pipe:", "-c", "copy", out}, "Input 'pipe:' is one of"},
        {{"-i", "pipe:0", "-c", "copy", out}, "Input 'pipe:0' is one of"},
        {{"-i", "/dev/stdin", "-c", "copy", out}, "Input '/dev/stdin' is one of"},
        {{"-i", "file:/dev/stdin", "-c", "copy", out}, "Input 'file:/dev/stdin' is one of"},
        {{"-i", "/dev/fd/0", "-c", "copy", out}, "Input '/dev/fd/0' is one of"},
        {input + QStringList{"-"}, "Output '-' is one of"},
        {input + QStringList{"pipe:1"}, "Output 'pipe:1' is one of"},
        {input + QStringList{"/dev/stdout"}, "Output '/dev/stdout' is one of"},
        {input + QStringList{"/proc/self/fd/1"}, "Output '/proc/self/fd/1' is one of"},
        {input + QStringList{work.filePath("out-link")}, "is one of the program's standard streams"},
        {QStringList{"-progress", "-"} + input + QStringList{out}, "Progress output '-' is one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments(QStringList{"-y"} + c.arguments), 1);
        EXPECT_TRUE(log.contains(c.message)) << log.all();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(FftoolFilesTest, DurationAndStopTimeOfAnOutput)
{
    const QString out = path("timed.mkv");
    {
        QFile::remove(out);
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments({"-i", path("video.mp4"), "-t", "0.4", "-to", "0.8", "-c", "copy", out}),
                  0);
        EXPECT_TRUE(log.contains("-t and -to cannot be used together; using -t.\n"));
    }
    {
        QFile::remove(out);
        FftoolLogCapture log;
        EXPECT_EQ(
            runFftoolArguments({"-i", path("video.mp4"), "-ss", "0.6", "-to", "0.4", "-c", "copy", out}), 1);
        EXPECT_TRUE(log.contains("-to value smaller than -ss; aborting.\n"));
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Stream metadata keys count among the streams the specifier names: the
// second subtitle stream of a file with one is nobody.
TEST_F(FftoolFilesTest, StreamMetadataReachesOnlyTheStreamsItsSpecifierNames)
{
    const QString out = path("tagged.mkv");
    QFile::remove(out);
    ASSERT_EQ(runFftoolArguments({"-i", path("video.mp4"), "-i", path("sub.ass"), "-map", "0:0", "-map", "1",
                                  "-c:v", "copy", "-c:s", "copy", "-metadata:s:s:1", "language=fr",
                                  "-metadata:s:v:0", "language=de", out}),
              0);
    const std::vector<Stream> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].language, "de");
    EXPECT_EQ(streams[1].codec, "ass");
    EXPECT_TRUE(streams[1].language.isEmpty() || streams[1].language == "und") << streams[1].language.toStdString();
}

// Attachment names taken from the file itself are outside input: they keep
// their last path element only, and a name that is no file is refused.
TEST_F(FftoolFilesTest, DumpedAttachmentsStayInTheWorkingFolder)
{
    struct Case
    {
        const char* tag;
        const char* written; // null: refused
    };
    const Case cases[] = {
        {"../escaped.bin", "escaped.bin"},
        {"/tmp/abs/escaped2.bin", "escaped2.bin"},
        {"pipe:1", "pipe:1"},
        {"..", nullptr},
        {"deep/..", nullptr},
    };
    const QString previous = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const QString movie = path("attached.mkv");
        ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=0.2", "-c:v", "libx264",
                               "-attach", path("font.bin"), "-metadata:s:t", "mimetype=application/octet-stream",
                               "-metadata:s:t", QString("filename=") + c.tag, movie}));
        QTemporaryDir work(path("work-XXXXXX"));
        ASSERT_TRUE(QDir(work.path()).mkdir("inner"));
        ASSERT_TRUE(QDir::setCurrent(work.path() + "/inner"));
        FftoolLogCapture log;
        // No output: the run fails after the input (and its dump) opened.
        runFftoolArguments({"-dump_attachment:t", "", "-i", movie});
        QDir::setCurrent(previous);

        const QStringList outside = QDir(work.path()).entryList(QDir::Files);
        EXPECT_TRUE(outside.isEmpty()) << outside.join(',').toStdString();
        const QStringList inside = QDir(work.path() + "/inner").entryList(QDir::Files);
        if (c.written) {
            ASSERT_EQ(inside, QStringList{c.written});
            QFile dumped(work.path() + "/inner/" + c.written);
            ASSERT_TRUE(dumped.open(QIODevice::ReadOnly));
            EXPECT_EQ(dumped.readAll(), QByteArray("attached bytes"));
        } else {
            EXPECT_TRUE(inside.isEmpty()) << inside.join(',').toStdString();
            EXPECT_TRUE(log.contains("is not a plain file name")) << log.all();
        }
    }
}

// The builders pass names as they are, outputs behind "file:": nothing in
// a name may read as an option, a protocol or a list.
TEST_F(FftoolFilesTest, OddNamesOpenAsTheFilesTheyName)
{
    const QString names[] = {"with space.mkv", "bar|concat.mkv", "-dash.mkv", "concat:colon.mkv", "!#$bang.mkv"};
    QString source = path("video.mp4");
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString out = path(name);
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments({"-i", source, "-c", "copy", "file:" + out}), 0);
        const std::vector<Stream> streams = probeStreams("file:" + out);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].width, 320);
        // The next name reads this one, so every odd name is an input once.
        source = out;
    }
}

TEST_F(FftoolFilesTest, NoFileReachesTheNetwork)
{
    {
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments({"-i", "http://127.0.0.1:9/clip.mp4", "-c", "copy", path("never.mkv")}),
                  1);
        EXPECT_TRUE(log.contains("not on whitelist")) << log.all();
    }
    {
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments(
                      {"-i", path("video.mp4"), "-c", "copy", "-f", "matroska", "tcp://127.0.0.1:9"}),
                  1);
        EXPECT_TRUE(log.contains("not on whitelist")) << log.all();
    }
}

// -attach adds the file's bytes as a copied stream named after its base name.
TEST_F(FftoolFilesTest, AttachedFilesBecomeAttachmentStreams)
{
    const QString out = path("with-attachment.mkv");
    QFile::remove(out);
    ASSERT_EQ(runFftoolArguments({"-i", path("video.mp4"), "-c", "copy", "-attach", path("font.bin"),
                                  "-metadata:s:t", "mimetype=application/octet-stream", out}),
              0);
    const std::vector<Stream> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1].type, "attachment");

    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments(
                  {"-y", "-i", path("video.mp4"), "-c", "copy", "-attach", path("missing.bin"), out}),
              1);
    EXPECT_TRUE(log.contains("Could not open attachment file " + path("missing.bin").toStdString() + ".\n"));
}

// Every malformed file option ends the run with its own message. Metadata,
// chapters and programs are read once the file is open, so only they leave
// the (empty) file behind.
TEST_F(FftoolFilesTest, MalformedFileOptionsEndTheRunWithTheirMessage)
{
    const QString video = path("video.mp4");
    const QString sound = path("stereo.m4a");
    const QString out = path("malformed.mkv");
    struct Case
    {
        QStringList args;
        std::string message;
        bool afterOpening = false;
    };
    const Case cases[] = {
        {{"-f", "nosuchformat", "-i", video, out}, "Unknown input format: 'nosuchformat'\n"},
        {{"-c:v", "nosuchcodec", "-i", video, out}, "Unknown decoder 'nosuchcodec'\n"},
        {{"-c:v", "aac", "-i", video, out}, "Invalid decoder type 'aac'\n"},
        {{"-hwaccel", "magic", "-i", video, out}, "Unrecognized hwaccel: magic.\n"},
        {{"-discard:v", "sometimes", "-i", video, out}, "Error parsing discard sometimes.\n"},
        {{"-r", "fast", "-i", video, out}, "Error parsing framerate fast.\n"},
        {{"-g", "12", "-i", video, out},
         "specified for input file #0 (" + video.toStdString() + ") is not a decoding option.\n"},
        {{"-i", video, "-c:v", "nosuchcodec", out}, "Unknown encoder 'nosuchcodec'\n"},
        {{"-i", video, "-r", "fast", out}, "Invalid framerate value: fast\n"},
        {{"-i", video, "-aspect", "0", out}, "Invalid aspect ratio: 0\n"},
        {{"-i", video, "-s", "tiny-ish", out}, "Invalid frame size: tiny-ish.\n"},
        {{"-i", video, "-pix_fmt", "nope", out}, "Unknown pixel format requested: nope.\n"},
        {{"-i", sound, "-sample_fmt", "nope", out}, "Invalid sample format 'nope'\n"},
        {{"-i", video, "-c", "copy", "-vf", "hflip", out},
         "Filtergraph 'hflip' was defined for video output stream 0:0 but codec copy was selected.\n"
         "Filtering and streamcopy cannot be used together.\n"},
        {{"-i", video, "-c", "copy", "-bsf:v", "nosuchfilter", out}, "Unknown bitstream filter nosuchfilter\n"},
        {{"-i", video, "-c:v", "libx264", "-skip_frame", "nokey", out},
         "specified for output file #0 (" + out.toStdString() + ") is not an encoding option.\n"},
        {{"-i", video, "-c", "copy", "-metadata", "novalue", out}, "No '=' character in metadata string novalue.\n", true},
        {{"-i", video, "-c", "copy", "-metadata:c:3", "a=b", out}, "Invalid chapter index 3 in metadata specifier.\n", true},
        {{"-i", video, "-c", "copy", "-metadata:x", "a=b", out}, "Invalid metadata specifier x.\n", true},
        {{"-i", video, "-c", "copy", "-map_metadata", "5", out},
         "Invalid input file index 5 while processing metadata maps\n", true},
        {{"-i", video, "-c", "copy", "-map_metadata", "0:c:2", out},
         "Invalid chapter index 2 while processing metadata maps.\n", true},
        {{"-i", video, "-c", "copy", "-map_metadata:s:a", "0:s:a", out},
         "Stream specifier a does not match  any streams.\n", true},
        {{"-i", video, "-c", "copy", "-map_chapters", "4", out}, "Invalid input file index 4 in chapter mapping.\n", true},
        {{"-i", video, "-map", "[nolabel]", out},
         "Output with label 'nolabel' does not exist in any defined filter graph, or was already used elsewhere.\n"},
        {{"-i", video, "-map", "0,5", out}, "Invalid sync file index: 5.\n"},
        {{"-i", video, "-map", "0,0:a", out}, "Sync stream specification in map 0,0:a does not match any streams.\n"},
        {{"-i", video, "-streamid", "5", out}, "Invalid value '5' for option 'streamid', required syntax is 'index:value'\n"},
        {{"-i", video, "-map_channel", "0.0.0", out}, "mapchan: stream #0.0 is not an audio stream.\n"},
        {{"-i", sound, "-map_channel", "0.0.7", out}, "mapchan: invalid audio channel #0.0.7\n"},
        {{"-i", sound, "-map_channel", "1.0.0", out}, "mapchan: invalid input file index: 1\n"},
        {{"-i", sound, "-map_channel", "zero", out},
         "Syntax error, mapchan usage: [file.stream.channel|-1][:syncfile:syncstream]\n"},
        {{"-i", video, "-c", "copy", "-program", "nothing", out}, "No '=' character in program string nothing.\n", true},
        {{"-i", video, "-c", "copy", "-program", "colour=red", out}, "Unknown program key colour.\n", true},
        {{"-i", video, "-target", "pal-laserdisc", out}, "Unknown target: laserdisc\n"},
        {{"-i", video, "-target", "dvd", out}, "Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n"},
        {{"-i", video, "-vpre", "libx264-lossless_fast", out}, "Please use -preset <speed> -qp 0\n"},
        {{"-i", video, "-vpre", "no-such-preset", out}, "File for preset 'no-such-preset' not found\n"},
        {{"-i", video, "-sameq", out},
         "Option 'sameq' was removed. If you are looking for an option to preserve the quality (which is not what "
         "-sameq was for), use -qscale 0 or an equivalent quality factor option.\n"},
        {{"-i", video, "-vn", out}, "Output file #0 does not contain any stream\n"},
        {{"-filter_complex_script", path("missing.txt"), "-i", video, out},
         "Error opening file " + path("missing.txt").toStdString() + ".\n"},
        {{"-i", video, "-c", "copy", "-attach", path("font.bin"), "-c:t", "mjpeg", out},
         "Invalid encoder type 'mjpeg'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(out);
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments(c.args), 1);
        EXPECT_TRUE(log.contains(c.message)) << log.all();
        EXPECT_EQ(QFile::exists(out), c.afterOpening);
    }
}

QJsonObject probeJson(const QString& path, const QStringList& what)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", QStringList{"-v", "error"} + what + QStringList{"-of", "json", path});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

TEST_F(FftoolFilesTest, GlobalMetadataIsCopiedFromTheFirstInputUnlessMappedOrCleared)
{
    const QString titled = path("titled.mkv");
    ASSERT_TRUE(runFfmpeg({"-i", path("video.mp4"), "-c", "copy", "-metadata", "title=Hello", "-metadata",
                           "creation_time=2020-01-02T03:04:05Z", titled}));
    struct Case
    {
        QStringList extra;
        QString title; // empty: none
    };
    const Case cases[] = {
        {{}, "Hello"},
        {{"-map_metadata", "-1"}, ""},
        {{"-metadata", "title="}, ""},
        {{"-metadata", "title=Other"}, "Other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        const QString out = path("retitled.mkv");
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments(QStringList{"-i", titled, "-c", "copy"} + c.extra + QStringList{out}),
                  0);
        const QJsonObject tags = probeJson(out, {"-show_format"})["format"].toObject()["tags"].toObject();
        EXPECT_EQ(tags["title"].toString(), c.title);
        // The copy's own time is not the source's.
        EXPECT_FALSE(tags.contains("creation_time"));
    }
}

TEST_F(FftoolFilesTest, ChaptersFollowTheOutputsStartAndLength)
{
    const QString meta = path("chapters.txt");
    {
        QFile file(meta);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=400\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=400\nEND=1000\ntitle=Two\n");
    }
    const QString chaptered = path("chaptered.mkv");
    // Key frames every 5 frames, so that a copy can start at 0.5 s.
    ASSERT_TRUE(runFfmpeg({"-i", path("video.mp4"), "-i", meta, "-map", "0", "-map_chapters", "1", "-c:v", "libx264",
                           "-preset", "ultrafast", "-g", "5", chaptered}));
    struct Chapter
    {
        QString title;
        double start;
        double end;
    };
    struct Case
    {
        QStringList options;
        std::vector<Chapter> chapters;
    };
    const Case cases[] = {
        {{}, {{"One", 0.0, 0.4}, {"Two", 0.4, 1.0}}},
        {{"-t", "0.6"}, {{"One", 0.0, 0.4}, {"Two", 0.4, 0.6}}},
        {{"-ss", "0.5"}, {{"Two", 0.0, 0.5}}},
        {{"-map_chapters", "-1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString out = path("rechaptered.mkv");
        QFile::remove(out);
        ASSERT_EQ(
            runFftoolArguments(QStringList{"-i", chaptered, "-c", "copy"} + c.options + QStringList{out}), 0);
        const QJsonArray chapters = probeJson(out, {"-show_chapters"})["chapters"].toArray();
        ASSERT_EQ(chapters.size(), qsizetype(c.chapters.size()));
        for (size_t i = 0; i < c.chapters.size(); ++i) {
            const QJsonObject ch = chapters[qsizetype(i)].toObject();
            EXPECT_EQ(ch["tags"].toObject()["title"].toString(), c.chapters[i].title);
            EXPECT_NEAR(ch["start_time"].toString().toDouble(), c.chapters[i].start, 1e-3);
            EXPECT_NEAR(ch["end_time"].toString().toDouble(), c.chapters[i].end, 1e-3);
        }
    }
}

TEST_F(FftoolFilesTest, ProgramsAndStreamIdsReachATransportStream)
{
    const QString out = path("program.ts");
    QFile::remove(out);
    ASSERT_EQ(
        runFftoolArguments({"-i", path("small.mp4"), "-c", "copy", "-streamid", "0:300", "-streamid", "1:301",
                            "-program", "program_num=7:title=Show:st=0:st=1", "-f", "mpegts", out}),
        0);
    const QJsonObject probed = probeJson(out, {"-show_programs"});
    const QJsonArray programs = probed["programs"].toArray();
    ASSERT_EQ(programs.size(), 1);
    const QJsonObject program = programs[0].toObject();
    EXPECT_EQ(program["program_id"].toInt(), 7);
    QStringList ids;
    for (const QJsonValue& st : program["streams"].toArray())
        ids << st.toObject()["id"].toString();
    EXPECT_EQ(ids, (QStringList{"0x12c", "0x12d"}));
}

TEST_F(FftoolFilesTest, TargetsAndPresetsSetTheEncoders)
{
    {
        const QString out = path("disc.mpg");
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments({"-i", path("small.mp4"), "-target", "pal-dvd", out}), 0);
        const QJsonObject probed = probeJson(out, {"-show_format", "-show_streams"});
        EXPECT_EQ(probed["format"].toObject()["format_name"].toString(), "mpeg");
        // The disc format adds its navigation packets as a data stream.
        QStringList codecs;
        for (const Stream& st : probeStreams(out)) {
            codecs << st.codec;
            if (st.type == "video") {
                EXPECT_EQ(st.width, 720);
                EXPECT_EQ(st.height, 576);
            }
        }
        codecs.sort();
        EXPECT_EQ(codecs, (QStringList{"ac3", "dvd_nav_packet", "mpeg2video"}));
    }
    {
        const QString preset = path("fast.ffpreset");
        QFile file(preset);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# a comment, then an empty line\n\nvcodec=mpeg4\nb=300k\n");
        file.close();
        const QString out = path("preset.mkv");
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments({"-i", path("video.mp4"), "-fpre", preset, out}), 0);
        const std::vector<Stream> streams = probeStreams(out);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].codec, "mpeg4");

        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("vcodec mpeg4\n");
        file.close();
        FftoolLogCapture log;
        EXPECT_EQ(runFftoolArguments({"-y", "-i", path("video.mp4"), "-fpre", preset, out}), 1);
        EXPECT_TRUE(log.contains(preset.toStdString() + ": Invalid syntax: 'vcodec mpeg4'\n")) << log.all();
    }
}

// A channel map picks channels of the mapped sound for the encoder; a
// layout name sets both the layout and the channel count.
TEST_F(FftoolFilesTest, ChannelMapsAndLayoutsShapeTheSound)
{
    {
        const QString out = path("layout.m4a");
        QFile::remove(out);
        FftoolLogCapture log;
        ASSERT_EQ(runFftoolArguments(
                      {"-i", path("surround.mp4"), "-vn", "-c:a", "aac", "-channel_layout", "mono", out}),
                  0);
        const std::vector<Stream> streams = probeStreams(out);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].channels, 1);
        EXPECT_FALSE(log.contains("has not been used for any stream")) << log.all();
    }
    {
        FftoolLogCapture log;
        EXPECT_EQ(
            runFftoolArguments({"-i", path("surround.mp4"), "-channel_layout", "seven", path("never.m4a")}),
            1);
        EXPECT_TRUE(log.contains("Unknown channel layout: seven\n"));
    }
    const QString out = path("picked.m4a");
    QFile::remove(out);
    ASSERT_EQ(runFftoolArguments({"-i", path("surround.mp4"), "-map", "0:a", "-map_channel", "0.1.2",
                                  "-map_channel", "0.1.0", "-c:a", "aac", out}),
              0);
    const std::vector<Stream> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].channels, 2);
}

// Two-pass logs are named after the output stream, so the streams of one
// run never share a log.
TEST_F(FftoolFilesTest, TwoPassLogsAreNamedPerOutputStream)
{
    const QString prefix = path("passlog");
    const QString out = path("pass.mkv");
    QFile::remove(out);
    QFile::remove(prefix + "-1.log");
    ASSERT_EQ(runFftoolArguments({"-i", path("small.mp4"), "-c:a", "copy", "-c:v", "mpeg4", "-pass:v", "1",
                                  "-passlogfile", prefix, "-map", "0:a", "-map", "0:v", out}),
              0);
    EXPECT_TRUE(QFile::exists(prefix + "-1.log"));
    EXPECT_FALSE(QFile::exists(prefix + "-0.log"));

    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments({"-y", "-i", path("video.mp4"), "-c:v", "mpeg4", "-pass", "2",
                                  "-passlogfile", path("nolog"), out}),
              1);
    EXPECT_TRUE(log.contains("Error reading log file '" + path("nolog").toStdString() + "-0.log' for pass-2 encoding\n"))
        << log.all();
}

// A graph's unlabelled output takes the place of its kind in the automatic
// choice; a labelled one goes where a -map names it.
TEST_F(FftoolFilesTest, ComplexGraphOutputsBecomeOutputStreams)
{
    struct Case
    {
        QStringList args;
        QStringList kinds;
    };
    const Case cases[] = {
        {{"-filter_complex", "[0:v]scale=64:48", "-c:a", "copy"}, {"video", "audio"}},
        {{"-filter_complex", "[0:v]scale=64:48[small]", "-map", "[small]"}, {"video"}},
        {{"-filter_complex", "[0:v]scale=64:48[small]", "-map", "0:a", "-map", "[small]", "-c:a", "copy"},
         {"audio", "video"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString out = path("graph.mkv");
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments(QStringList{"-i", path("surround.mp4")} + c.args + QStringList{out}), 0);
        QStringList kinds;
        for (const Stream& st : probeStreams(out)) {
            kinds << st.type;
            if (st.type == "video") {
                EXPECT_EQ(st.width, 64);
            }
            if (st.type == "audio") {
                EXPECT_EQ(st.channels, 6);
            }
        }
        EXPECT_EQ(kinds, c.kinds);
    }

    FftoolLogCapture log;
    EXPECT_EQ(
        runFftoolArguments({"-y", "-i", path("surround.mp4"), "-filter_complex", "[0:v]scale=64:48[small]",
                            "-map", "[small]", "-map", "[small]", path("graph.mkv")}),
        1);
    EXPECT_TRUE(log.contains("Output with label 'small' does not exist in any defined filter graph, or was already "
                             "used elsewhere.\n"));
}

TEST_F(FftoolFilesTest, InputOptionsShapeWhatTheInputGives)
{
    const QString out = path("input-options.mkv");
    {
        // A kind switched off on an input is never chosen from it.
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments(
                      {"-vn", "-i", path("surround.mp4"), "-i", path("small.mp4"), "-c", "copy", out}),
                  0);
        const std::vector<Stream> streams = probeStreams(out);
        ASSERT_EQ(streams.size(), 2u);
        EXPECT_EQ(streams[0].width, 160);
        EXPECT_EQ(streams[1].channels, 6);
    }
    {
        // -sseof starts that far before the end.
        QFile::remove(out);
        ASSERT_EQ(runFftoolArguments(
                      {"-sseof", "-0.4", "-c:v", "h264", "-i", path("video.mp4"), "-c:v", "mpeg4", out}),
                  0);
        const QJsonObject format = probeJson(out, {"-show_format"})["format"].toObject();
        EXPECT_NEAR(format["duration"].toString().toDouble(), 0.4, 0.05);
    }
}

// -progress writes where it is told, but only to a local file.
TEST_F(FftoolFilesTest, ProgressGoesToALocalFileOnly)
{
    const QString report = path("progress.txt");
    const QString out = path("progress.mkv");
    QFile::remove(report);
    QFile::remove(out);
    ASSERT_EQ(runFftoolArguments({"-progress", report, "-i", path("video.mp4"), "-c", "copy", out}), 0);
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("progress=end"));

    FftoolLogCapture log;
    EXPECT_EQ(runFftoolArguments({"-progress", "http://127.0.0.1:9/progress", "-i", path("video.mp4"), "-c",
                                  "copy", "-y", out}),
              1);
    EXPECT_TRUE(log.contains("Failed to open progress URL \"http://127.0.0.1:9/progress\"")) << log.all();
}

} // namespace fftool_files_test
} // namespace
