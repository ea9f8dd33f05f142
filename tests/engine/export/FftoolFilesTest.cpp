// The command tool's input and output files on generated media: which
// streams an output gets, what a map or a metadata key reaches, when an
// output may be written, and that file names never change what a command
// does.

#include "engine/export/FFmpegCodec/Command/ffmpeg.h"

#include "tests/engine/export/FftoolLogCapture.h"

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

#include <memory>
#include <string>
#include <vector>

namespace {
namespace fftool_files_test {

using vdtest::FftoolLogCapture;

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

bool runFfmpeg(const QStringList& args)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

int runTool(const QStringList& args, const char* tag = "files-test")
{
    std::vector<std::string> storage{"ffmpeg"};
    for (const QString& a : args)
        storage.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return fftool_main(static_cast<int>(storage.size()), argv.data(), tag);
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
// channels, an ASS file and a Matroska file carrying an attachment.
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
        ASSERT_EQ(runTool({"-i", path(c.first), "-i", path(c.second), "-vcodec", "copy", "-acodec", "copy", out}), 0);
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
    ASSERT_EQ(runTool({"-i", path("video.mp4"), "-i", path("sub.ass"), "-map", "0", "-map", "1", "-c", "copy", out}), 0);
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
        EXPECT_EQ(runTool({"-i", path("video.mp4"), "-map", "0:0", "-map", "0:1?", "-c", "copy", out}), 0);
        EXPECT_TRUE(log.contains("Stream map '0:1?' matches no streams; ignoring.\n"));
        EXPECT_EQ(probeStreams(out).size(), 1u);
    }
    {
        QFile::remove(out);
        FftoolLogCapture log;
        EXPECT_EQ(runTool({"-i", path("video.mp4"), "-map", "0:0", "-map", "0:1", "-c", "copy", out}), 1);
        EXPECT_TRUE(log.contains("Stream map '0:1' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n"));
        EXPECT_FALSE(QFile::exists(out));
    }
    {
        // A negative map takes back what an earlier one gave.
        QFile::remove(out);
        EXPECT_EQ(runTool({"-i", path("surround.mp4"), "-map", "0", "-map", "-0:a", "-c", "copy", out}), 0);
        const std::vector<Stream> streams = probeStreams(out);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].type, "video");
    }
    {
        FftoolLogCapture log;
        EXPECT_EQ(runTool({"-i", path("video.mp4"), "-map", "3", "-c", "copy", out}), 1);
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
        EXPECT_EQ(runTool(c.extra + input + QStringList{c.name}), c.status);
        EXPECT_TRUE(log.contains(c.message)) << log.all();
        EXPECT_EQ(QFileInfo(out).size(), 7) << "the existing file was touched";
    }
    EXPECT_EQ(runTool(QStringList{"-y"} + input + QStringList{out}), 0);
    EXPECT_EQ(probeStreams(out).size(), 1u);
    // -y belonged to that run only.
    EXPECT_EQ(runTool(input + QStringList{out}), 1);
}

TEST_F(FftoolFilesTest, DurationAndStopTimeOfAnOutput)
{
    const QString out = path("timed.mkv");
    {
        QFile::remove(out);
        FftoolLogCapture log;
        EXPECT_EQ(runTool({"-i", path("video.mp4"), "-t", "0.4", "-to", "0.8", "-c", "copy", out}), 0);
        EXPECT_TRUE(log.contains("-t and -to cannot be used together; using -t.\n"));
    }
    {
        QFile::remove(out);
        FftoolLogCapture log;
        EXPECT_EQ(runTool({"-i", path("video.mp4"), "-ss", "0.6", "-to", "0.4", "-c", "copy", out}), 1);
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
    ASSERT_EQ(runTool({"-i", path("video.mp4"), "-i", path("sub.ass"), "-map", "0:0", "-map", "1", "-c:v", "copy",
                       "-c:s", "copy", "-metadata:s:s:1", "language=fr", "-metadata:s:v:0", "language=de", out}),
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
        runTool({"-dump_attachment:t", "", "-i", movie});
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
        ASSERT_EQ(runTool({"-i", source, "-c", "copy", "file:" + out}), 0);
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
        EXPECT_EQ(runTool({"-i", "http://127.0.0.1:9/clip.mp4", "-c", "copy", path("never.mkv")}), 1);
        EXPECT_TRUE(log.contains("not on whitelist")) << log.all();
    }
    {
        FftoolLogCapture log;
        EXPECT_EQ(runTool({"-i", path("video.mp4"), "-c", "copy", "-f", "matroska", "tcp://127.0.0.1:9"}), 1);
        EXPECT_TRUE(log.contains("not on whitelist")) << log.all();
    }
}

// -attach adds the file's bytes as a copied stream named after its base name.
TEST_F(FftoolFilesTest, AttachedFilesBecomeAttachmentStreams)
{
    const QString out = path("with-attachment.mkv");
    QFile::remove(out);
    ASSERT_EQ(runTool({"-i", path("video.mp4"), "-c", "copy", "-attach", path("font.bin"), "-metadata:s:t",
                       "mimetype=application/octet-stream", out}),
              0);
    const std::vector<Stream> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1].type, "attachment");

    FftoolLogCapture log;
    EXPECT_EQ(runTool({"-y", "-i", path("video.mp4"), "-c", "copy", "-attach", path("missing.bin"), out}), 1);
    EXPECT_TRUE(log.contains("Could not open attachment file " + path("missing.bin").toStdString() + ".\n"));
}

} // namespace fftool_files_test
} // namespace
