#include "engine/export/VideoEncode.h"

#include "support/ChildTestRun.h"
#include "support/Files.h"
#include "support/MovieChecks.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

namespace videoencodetest {

using engine::AVFrameData;
using engine::VideoEncode;

// Output of one run of an FFmpeg program; empty when it failed.
QByteArray runTool(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess process;
    process.start(program, args);
    const bool finished = process.waitForFinished(120000);
    const bool good = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = good;
    if (!good)
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << "\n"
                      << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QTemporaryDir& fixtureFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Input files made once per run with the ffmpeg program, by name.
QString fixture(const QString& name)
{
    static std::mutex lock;
    static std::map<QString, QStringList> recipes{
        // 10.7 s, a key frame every 12 pictures, no B-frames.
        {"gop12.mp4",
         {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=10.7", "-f", "lavfi", "-i",
          "sine=f=440:r=44100:d=10.7", "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "12",
          "-keyint_min", "12", "-sc_threshold", "0", "-bf", "0", "-c:a", "aac"}},
        // One key frame in 1200 pictures.
        {"onekey.mp4",
         {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=25:d=48", "-c:v", "libx264", "-preset", "ultrafast", "-g",
          "5000", "-keyint_min", "5000", "-sc_threshold", "0", "-bf", "0"}},
        // Matroska states no stream bit rate.
        {"nobitrate.mkv", {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=25:d=1", "-c:v", "libx264"}},
        // A still picture for a minute: well under 1 kbit/s.
        {"still.mkv", {"-f", "lavfi", "-i", "color=c=black:s=16x16:r=1:d=60", "-c:v", "libx264"}},
        {"surround.mkv",
         {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=25:d=1", "-f", "lavfi", "-i", "sine=f=440:r=48000:d=1",
          "-ac", "6", "-c:v", "libx264", "-c:a", "aac"}},
        {"tone.mp3", {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=2", "-ac", "2", "-c:a", "libmp3lame"}},
        {"hd.mp4", {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=0.2", "-c:v", "libx264", "-preset",
                    "ultrafast"}},
        {"hd.mkv", {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=0.2", "-c:v", "libx264", "-preset",
                    "ultrafast"}},
        {"vga.mp4", {"-f", "lavfi", "-i", "testsrc2=s=640x480:r=25:d=0.2", "-c:v", "libx264"}},
        {"qvga.mp4", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=0.2", "-c:v", "libx264"}},
        {"sqcif.mp4", {"-f", "lavfi", "-i", "testsrc2=s=128x96:r=25:d=0.2", "-c:v", "libx264"}},
        // Index at the end, so that every cut-off piece lacks it.
        {"small.mp4",
         {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=25:d=0.5", "-f", "lavfi", "-i", "sine=r=44100:d=0.5",
          "-c:v", "libx264", "-c:a", "aac"}},
    };
    // Files made from another fixture: its name, then the arguments.
    static std::map<QString, std::pair<QString, QStringList>> derived{
        {"rotate-90.mkv", {"nobitrate.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=-90"}}},
        {"rotate450.mkv", {"nobitrate.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=450"}}},
        {"rotate0.mkv", {"nobitrate.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=0"}}},
        {"hd-rotate90.mkv", {"hd.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=90"}}},
        {"small.mkv", {"small.mp4", {"-c", "copy"}}},
    };
    std::lock_guard guard(lock);
    const QString path = fixtureFolder().filePath(name);
    if (QFileInfo::exists(path))
        return path;
    QStringList args{"-hide_banner", "-v", "error", "-y"};
    if (const auto from = derived.find(name); from != derived.end()) {
        const QString source = fixtureFolder().filePath(from->second.first);
        if (!QFileInfo::exists(source))
            runTool("ffmpeg", QStringList{"-hide_banner", "-v", "error", "-y"} + recipes.at(from->second.first)
                                  + QStringList{source});
        args << "-i" << source << from->second.second;
    } else {
        args << recipes.at(name);
    }
    runTool("ffmpeg", args << path);
    return path;
}

QJsonObject probeJson(const QString& path, const QStringList& what)
{
    const QByteArray out =
        runTool("ffprobe", QStringList{"-v", "error", "-of", "json"} + what + QStringList{path});
    return QJsonDocument::fromJson(out).object();
}

QJsonObject firstStream(const QString& path, const QString& kind)
{
    const QJsonArray streams =
        probeJson(path, {"-show_streams", "-select_streams", kind})["streams"].toArray();
    return streams.isEmpty() ? QJsonObject{} : streams.first().toObject();
}

// Samples per channel the whole first sound stream decodes to.
qint64 decodedSamples(const QString& path, int channels)
{
    const QByteArray pcm = runTool("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-f", "s16le", "-acodec",
                                              "pcm_s16le", "-ac", QString::number(channels), "-"});
    return pcm.size() / (2 * channels);
}

// A planar 4:2:0 picture of mid grey with a moving bar, owned by the test.
struct YuvPicture
{
    int width;
    int height;
    std::vector<uint8_t> y, u, v;

    YuvPicture(int w, int h, int frame)
        : width(w)
        , height(h)
        , y(size_t(w * h), 128)
        , u(size_t(((w + 1) / 2) * ((h + 1) / 2)), 128)
        , v(u.size(), 128)
    {
        for (int row = 0; row < h; ++row)
            y[size_t(row * w + (frame * 4) % w)] = 235;
    }
    AVFrameData record(float time)
    {
        AVFrameData r;
        r.kind = AVFrameData::PlanarYUV420;
        r.width = width;
        r.height = height;
        r.plane0 = y.data();
        r.plane1 = u.data();
        r.plane2 = v.data();
        r.time = time;
        return r;
    }
};

class VideoEncodeTest : public ::testing::Test
{
protected:
    QTemporaryDir out;
    QString outPath(const QString& name) const { return out.filePath(name); }
};

TEST(VideoEncodeNames, CodecDisplayNamesMapOntoFFmpegCodecs)
{
    const struct
    {
        const char* name;
        AVCodecID id;
    } cases[] = {
        {"H264", AV_CODEC_ID_H264},
        {"H265", AV_CODEC_ID_HEVC},
        {"MPEG-4", AV_CODEC_ID_MPEG4},
        {"MPEG-2", AV_CODEC_ID_MPEG2VIDEO},
        {"MPEG2VIDEO", AV_CODEC_ID_MPEG2VIDEO},
        {"MPEG1", AV_CODEC_ID_MPEG1VIDEO},
        {"MSMPEG4", AV_CODEC_ID_MSMPEG4V1},
        {"Apple ProRes 422 HQ", AV_CODEC_ID_PRORES},
        {"Apple ProRes 4444", AV_CODEC_ID_PRORES},
        {"ARM", AV_CODEC_ID_AVRN},
        {"RV40", AV_CODEC_ID_RV40},
        {"M4B", AV_CODEC_ID_AAC},
        {"MPEG Audio", AV_CODEC_ID_MP2},
        {"WMA", AV_CODEC_ID_WMAV1},
        {"OGG", AV_CODEC_ID_FLAC},
        {"Linear PCM", AV_CODEC_ID_PCM_S16LE},
        {"AIFF", AV_CODEC_ID_PCM_S16BE},
        {"AMR", AV_CODEC_ID_AMR_NB},
        {"AMR_WB", AV_CODEC_ID_AMR_WB},
        {"WavPack", AV_CODEC_ID_WAVPACK},
        {"MMF", AV_CODEC_ID_ADPCM_MTAF},
        {"ADPCM_IMA_AMV", AV_CODEC_ID_ADPCM_IMA_AMV},
        // Exact names only.
        {"h264", AV_CODEC_ID_NONE},
        {"AAC ", AV_CODEC_ID_NONE},
        {"apple prores", AV_CODEC_ID_NONE},
        {"", AV_CODEC_ID_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoEncode::codecIdForName(QString::fromUtf8(c.name)), c.id) << c.name;

    EXPECT_EQ(VideoEncode::fileExtension("/a.b/clip.final.MOV"), "MOV");
    EXPECT_EQ(VideoEncode::fileExtension("noextension"), "noextension");
    EXPECT_TRUE(VideoEncode::containsText("Apple ProRes 422 LT", "LT"));
    EXPECT_FALSE(VideoEncode::containsText("Apple ProRes 422 lt", "LT"));
}

TEST(VideoEncodeProbe, ReadsTheFilesStreams)
{
    VideoEncode probe;
    ASSERT_EQ(probe.probeInput(fixture("gop12.mp4")), "");
    const engine::FileEncodeInfo& info = probe.encodeInfo();
    EXPECT_EQ(info.duration, 10.0f); // 10.7 s, whole seconds
    EXPECT_EQ(info.videoCodecId, AV_CODEC_ID_H264);
    EXPECT_EQ(info.videoWidth, 160.0f);
    EXPECT_EQ(info.videoHeight, 120.0f);
    EXPECT_EQ(info.frameRate, 25.0f);
    EXPECT_GE(info.videoBitRateKbps, 1);
    EXPECT_EQ(info.measuredKeyFrameInterval, 12.0f);
    EXPECT_EQ(info.audioCodecId, AV_CODEC_ID_AAC);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channelsName, "Stereo");
    EXPECT_GT(info.audioBitRateKbps, 0);
    EXPECT_EQ(info.rotation, 0);
    probe.close();
    EXPECT_EQ(probe.encodeInfo().measuredKeyFrameInterval, 12.0f) << "results outlive close";
}

TEST(VideoEncodeProbe, EdgeValues)
{
    {
        SCOPED_TRACE("a file with one key frame is read no further than 1000 packets");
        VideoEncode probe;
        ASSERT_EQ(probe.probeInput(fixture("onekey.mp4")), "");
        EXPECT_EQ(probe.encodeInfo().measuredKeyFrameInterval, 1000.0f);
        VideoEncode quick;
        ASSERT_EQ(quick.probeInput(fixture("onekey.mp4"), VideoEncode::ProbeMode::SkipKeyFrames), "");
        EXPECT_EQ(quick.encodeInfo().measuredKeyFrameInterval, 0.0f);
    }
    {
        SCOPED_TRACE("a lone stream without a stated rate takes the file's, no audio stream is no error");
        VideoEncode probe;
        const QString path = fixture("nobitrate.mkv");
        ASSERT_EQ(probe.probeInput(path), "");
        const double fileKbps = double(QFileInfo(path).size()) * 8 / 1000;
        EXPECT_NEAR(double(probe.encodeInfo().videoBitRateKbps), fileKbps, fileKbps * 0.02 + 1);
        EXPECT_EQ(probe.encodeInfo().audioCodecId, 0);
        EXPECT_EQ(probe.encodeInfo().channelsName, "");
    }
    {
        SCOPED_TRACE("a picture rate under 1 kbit/s reads 1000");
        VideoEncode probe;
        ASSERT_EQ(probe.probeInput(fixture("still.mkv")), "");
        EXPECT_EQ(probe.encodeInfo().videoBitRateKbps, 1000);
    }
    {
        SCOPED_TRACE("5.1 reads as Mono");
        VideoEncode probe;
        ASSERT_EQ(probe.probeInput(fixture("surround.mkv")), "");
        EXPECT_EQ(probe.encodeInfo().channelsName, "Mono");
        EXPECT_EQ(probe.encodeInfo().sampleRate, 48000);
    }
    {
        SCOPED_TRACE("the default audio codec skips the sound");
        VideoEncode probe;
        probe.useDefaultAudioCodec = true;
        ASSERT_EQ(probe.probeInput(fixture("surround.mkv")), "");
        EXPECT_EQ(probe.encodeInfo().audioCodecId, 0);
        EXPECT_EQ(probe.encodeInfo().sampleRate, 0);
    }
    const struct
    {
        const char* file;
        int rotation;
    } turns[] = {{"rotate-90.mkv", 270}, {"rotate450.mkv", 90}, {"rotate0.mkv", 0}};
    for (const auto& t : turns) {
        VideoEncode probe;
        ASSERT_EQ(probe.probeInput(fixture(t.file), VideoEncode::ProbeMode::SkipKeyFrames), "") << t.file;
        EXPECT_EQ(probe.encodeInfo().rotation, t.rotation) << t.file;
    }
}

TEST(VideoEncodeProbe, SoundOnlyFiles)
{
    VideoEncode audio;
    audio.audioOnly = true;
    ASSERT_EQ(audio.probeInput(fixture("tone.mp3")), "");
    EXPECT_EQ(audio.encodeInfo().audioCodecId, AV_CODEC_ID_MP3);
    EXPECT_EQ(audio.encodeInfo().channelsName, "Stereo");
    EXPECT_EQ(audio.encodeInfo().sampleRate, 44100);
    EXPECT_EQ(audio.encodeInfo().videoCodecId, 0);
    EXPECT_EQ(audio.encodeInfo().videoWidth, 0.0f);
    EXPECT_EQ(audio.encodeInfo().frameRate, 0.0f);
    EXPECT_EQ(audio.encodeInfo().duration, 2.0f);

    VideoEncode video;
    EXPECT_EQ(video.probeInput(fixture("tone.mp3")), "Find not video stream");
    EXPECT_EQ(video.encodeInfo().duration, 2.0f) << "values reached before the failure stay";
}

TEST(VideoEncodeProbe, BrokenInputsGiveAnErrorText)
{
    const QTemporaryDir dir;
    const QString empty = dir.filePath("empty.mp4");
    const QString text = dir.filePath("text.mp4");
    ASSERT_TRUE(vdtest::writeFile(empty));
    ASSERT_TRUE(vdtest::writeFile(text, QByteArray("this is not a movie\n").repeated(50)));
    const struct
    {
        QString path;
        const char* error;
    } cases[] = {
        {QString(), "File path not exist"},
        {dir.filePath("missing.mp4"), "FFmpeg open input failed"},
        {empty, "FFmpeg open input failed"},
        {text, "FFmpeg open input failed"},
        // A colon must not make a file name a protocol address.
        {"http://127.0.0.1:9/clip.mp4", "FFmpeg open input failed"},
    };
    for (const auto& c : cases) {
        VideoEncode probe;
        EXPECT_EQ(probe.probeInput(c.path), c.error) << c.path.toStdString();
    }

    const QStringList known{"FFmpeg open input failed", "FFmpeg find stream info failed", "Find not video stream",
                            "FFmpeg findn't video decoder", "FFmpeg open video decoder failed",
                            "FFmpeg findn't audio decoder", "FFmpeg open audio decoder failed"};
    const QByteArray whole = vdtest::readFile(fixture("small.mp4"));
    const qsizetype index = whole.lastIndexOf("moov") - 4;
    ASSERT_GT(index, 1000);
    const QString piece = dir.filePath("piece.mp4");
    // Every short prefix, then prefixes in steps through the rest: none
    // crashes, and every one without the whole index is refused. The last
    // ones may lack only trailing tags, which a file may do.
    for (qsizetype length = 0; length < whole.size(); length += length < 200 ? 1 : 37) {
        ASSERT_TRUE(vdtest::writeFile(piece, whole.left(length)));
        VideoEncode probe;
        const QString error = probe.probeInput(piece);
        if (length <= index + 8) {
            EXPECT_TRUE(known.contains(error)) << length << ": " << error.toStdString();
        } else {
            EXPECT_TRUE(error.isEmpty() || known.contains(error)) << length << ": " << error.toStdString();
        }
    }

    // Containers read front to back may open from a part; any answer is
    // either success or one of the texts.
    for (const auto& [name, soundOnly] : {std::pair{"small.mkv", false}, std::pair{"tone.mp3", true}}) {
        const QByteArray bytes = vdtest::readFile(fixture(name));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        for (qsizetype length = 0; length < bytes.size(); length += length < 300 ? 7 : 211) {
            ASSERT_TRUE(vdtest::writeFile(piece, bytes.left(length)));
            VideoEncode probe;
            probe.audioOnly = soundOnly;
            const QString error = probe.probeInput(piece);
            EXPECT_TRUE(error.isEmpty() || known.contains(error)) << name << " " << length << ": " << error.toStdString();
        }
    }
}

// Probes `input`, opens an output asking for `width` x `height`, and gives
// the error text ("" when open) and the size chosen.
struct SizeResult
{
    QString error;
    int width = 0;
    int height = 0;
};

SizeResult openSized(VideoEncode& encode, const QString& input, const QString& output, const QString& codec,
                     float width, float height)
{
    EXPECT_EQ(encode.probeInput(input, VideoEncode::ProbeMode::SkipKeyFrames), "");
    encode.useDefaultAudioCodec = true;
    const bool opened =
        encode.openOutput(output, codec, 1000, QString(), 44100, width, height, 25, "Stereo", 128);
    SizeResult result{opened ? QString() : encode.lastError(), int(encode.outputWidth()), int(encode.outputHeight())};
    EXPECT_EQ(opened, result.error.isEmpty());
    return result;
}

TEST_F(VideoEncodeTest, OutputSizeFollowsTheInputsShape)
{
    const struct
    {
        const char* input;
        const char* codec;
        float width, height;
        const char* error;
        int outWidth, outHeight;
    } cases[] = {
        {"hd.mp4", "H264", 1280, 720, "", 1280, 720},
        // 1000 x 562.5: the width rounds up to whole macroblocks, the height
        // down to even.
        {"hd.mp4", "H264", 1000, 1000, "", 1008, 562},
        // A picture turned a quarter fits the box on its side.
        {"hd-rotate90.mkv", "H264", 720, 1280, "", 1280, 720},
        // H.263 takes its standard formats.
        {"vga.mp4", "H263", 800, 600, "", 352, 288},
        {"qvga.mp4", "H263", 320, 240, "FFmpeg open video encoder failed", 320, 240},
        {"sqcif.mp4", "H263", 200, 200, "FFmpeg h263 size error", 0, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.codec + " " + std::to_string(int(c.width)) + "x"
                     + std::to_string(int(c.height)));
        VideoEncode encode;
        // MP4 takes no H.263; 3GP does.
        const QString output =
            outPath(QStringLiteral("sized%1.%2").arg(n++).arg(QLatin1String(c.codec) == "H263" ? "3gp" : "mp4"));
        const SizeResult result = openSized(encode, fixture(c.input), output, c.codec, c.width, c.height);
        EXPECT_EQ(result.error, c.error);
        if (*c.error == 0 || c.outWidth > 0) {
            EXPECT_EQ(result.width, c.outWidth);
            EXPECT_EQ(result.height, c.outHeight);
        }
        if (*c.error != 0) {
            EXPECT_FALSE(QFileInfo::exists(output)) << "a failed open leaves no file";
            continue;
        }
        YuvPicture picture(result.width, result.height, 0);
        encode.addVideoFrame(picture.record(0));
        ASSERT_TRUE(encode.finish());
        const QJsonObject stream = firstStream(output, "v");
        EXPECT_EQ(stream["width"].toInt(), c.outWidth);
        EXPECT_EQ(stream["height"].toInt(), c.outHeight);
    }

    // The turned picture keeps its turn in the file.
    VideoEncode again;
    ASSERT_EQ(again.probeInput(outPath("sized2.mp4"), VideoEncode::ProbeMode::SkipKeyFrames), "");
    EXPECT_EQ(again.encodeInfo().rotation, 90);
}

void recordReport(void* owner, bool finished, bool failed, const QString& message, float)
{
    auto* seen = static_cast<QStringList*>(owner);
    seen->append(QStringLiteral("%1 %2 %3").arg(finished).arg(failed).arg(message));
}

TEST_F(VideoEncodeTest, OpenErrorsAreReported)
{
    const struct
    {
        const char* file;
        const char* video;
        const char* audio;
        bool defaultAudio;
        const char* error;
    } cases[] = {
        {"a.unknownextension", "H264", "AAC", false, "FFmpeg output format error"},
        {"missing/folder/a.mp4", "H264", "AAC", false, "FFmpeg output filepath error"},
        {"a.avi", "VP6", "MP3", false, "FFmpeg findn't video encoder"},
        {"a.rm", "RV40", "AAC", false, "FFmpeg findn't video encoder"},
        {"a.avi", "ARM", "AAC", false, "FFmpeg findn't video encoder"},
        {"a.mp4", "Nonesuch", "AAC", false, "FFmpeg findn't video encoder"},
        {"a.rm", "RV20", "COOK", false, "FFmpeg findn't audio encoder"},
        {"a.mmf", "", "MMF", false, "FFmpeg findn't audio encoder"},
        {"a.amr", "", "AMR_WB", false, "FFmpeg findn't audio encoder"},
        // Without the default flag no audio codec is no encoder, even for
        // a picture-only export.
        {"a.mp4", "H264", "", false, "FFmpeg findn't audio encoder"},
        {"a.mp4", "H264", "", true, ""},
        {"a.mkv", "H264", "AAC", false, ""},
        {"a.mp4", "H265", "AAC", false, ""},
        {"a.mov", "Apple ProRes 4444", "Linear PCM", false, ""},
        {"a.mp4", "WMV2", "AAC", false, "FFmpeg write header failed"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.video + " " + c.audio);
        VideoEncode encode;
        encode.useDefaultAudioCodec = c.defaultAudio;
        QStringList reports;
        const QString path = outPath(QString::number(n++));
        QDir().mkpath(path);
        const QString output = path + "/" + c.file;
        const bool opened = encode.openOutput(output, c.video, 800, c.audio, 44100, 320, 240, 25, "Stereo", 128,
                                              &recordReport, &reports);
        EXPECT_EQ(opened, *c.error == 0);
        EXPECT_EQ(encode.lastError(), c.error);
        if (opened) {
            EXPECT_TRUE(reports.isEmpty());
            YuvPicture picture(320, 240, 0);
            encode.addVideoFrame(picture.record(0));
            EXPECT_TRUE(encode.finish());
            EXPECT_FALSE(firstStream(output, "v").isEmpty());
        } else {
            EXPECT_EQ(reports, QStringList{QStringLiteral("0 1 %1").arg(c.error)});
            EXPECT_FALSE(QFileInfo::exists(output));
            EXPECT_FALSE(encode.finish()) << "nothing is left open";
        }
    }
}

TEST_F(VideoEncodeTest, ProResProfiles)
{
    const struct
    {
        const char* name;
        const char* profile;
        const char* format;
    } cases[] = {
        {"Apple ProRes 422", "Standard", "yuv422p10le"},
        {"Apple ProRes 422 LT", "LT", "yuv422p10le"},
        {"Apple ProRes 422 Proxy", "Proxy", "yuv422p10le"},
        {"Apple ProRes 422 HQ", "HQ", "yuv422p10le"},
        // The decoder gives 4444 pictures at 12 bits.
        {"Apple ProRes 4444", "4444", "yuv444p12le"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoEncode encode;
        const QString output = outPath(QString::fromUtf8(c.name).replace(' ', '_') + ".mov");
        ASSERT_TRUE(encode.openOutput(output, c.name, 0, "Linear PCM", 48000, 320, 240, 25, "Stereo", 0));
        YuvPicture picture(320, 240, 0);
        encode.addVideoFrame(picture.record(0));
        ASSERT_TRUE(encode.finish());
        const QJsonObject stream = firstStream(output, "v");
        EXPECT_EQ(stream["codec_name"].toString(), "prores");
        EXPECT_EQ(stream["profile"].toString(), c.profile);
        EXPECT_EQ(stream["pix_fmt"].toString(), c.format);
    }
}

TEST_F(VideoEncodeTest, PushedPicturesOfEveryKindReachTheFile)
{
    const QString output = outPath("kinds.mp4");
    VideoEncode encode;
    encode.keyFrameInterval = 30;
    ASSERT_TRUE(encode.openOutput(output, "H264", 800, "AAC", 44100, 320, 240, 30, "Stereo", 128));
    ASSERT_EQ(encode.audioFrameSize(), 1024);
    std::vector<uint8_t> rgba(size_t(320 * 240 * 4), 200);
    std::vector<uint8_t> rgb(size_t(160 * 120 * 3), 90);
    // The byte count tells RGBA from RGB.
    const auto packed = [](std::vector<uint8_t>& bytes, int width, int height, float time) {
        AVFrameData r;
        r.kind = AVFrameData::PackedRGB;
        r.width = width;
        r.height = height;
        r.data = bytes.data();
        r.size = int(bytes.size());
        r.time = time;
        return r;
    };
    constexpr int kFrames = 60;
    for (int i = 0; i < kFrames; ++i) {
        const float time = float(i) / 30;
        switch (i % 4) {
        case 0: {
            YuvPicture same(320, 240, i);
            encode.addVideoFrame(same.record(time));
            break;
        }
        case 1: {
            YuvPicture larger(640, 360, i); // scaled
            encode.addVideoFrame(larger.record(time));
            break;
        }
        case 2:
            encode.addVideoFrame(packed(rgba, 320, 240, time));
            break;
        default:
            encode.addVideoFrame(packed(rgb, 160, 120, time));
            break;
        }
    }
    ASSERT_TRUE(encode.finish());
    const QJsonObject stream =
        probeJson(output, {"-count_frames", "-show_streams", "-select_streams", "v"})["streams"][0].toObject();
    EXPECT_EQ(stream["nb_read_frames"].toString().toInt(), kFrames);
    EXPECT_EQ(stream["width"].toInt(), 320);
    EXPECT_NEAR(stream["duration"].toString().toDouble(), 2.0, 0.05);
    EXPECT_EQ(stream["has_b_frames"].toInt(), 0);

    // The packed pictures keep their greys.
    const QByteArray luma = runTool("ffmpeg", {"-v", "error", "-i", output, "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    constexpr int kPicture = 320 * 240;
    ASSERT_EQ(luma.size(), kFrames * kPicture);
    const auto meanOf = [&](int frame) {
        double sum = 0;
        for (int i = 0; i < kPicture; ++i)
            sum += uint8_t(luma[frame * kPicture + i]);
        return sum / kPicture;
    };
    EXPECT_NEAR(meanOf(2), 200, 4);
    EXPECT_NEAR(meanOf(3), 90, 4);
}

// Pushes `seconds` of a 440 Hz mono tone at `rate` in blocks of the
// encoder's size; returns the samples pushed.
qint64 pushTone(VideoEncode& encode, int rate, double seconds, int channels = 1)
{
    const int block = encode.audioFrameSize();
    const auto total = qint64(seconds * rate);
    std::vector<int16_t> samples(size_t(block * channels));
    qint64 pushed = 0;
    for (qint64 start = 0; start < total; start += block) {
        const int length = int(std::min<qint64>(block, total - start));
        for (int i = 0; i < length; ++i) {
            const auto value = int16_t(8000 * std::sin(2 * M_PI * 440 * double(start + i) / rate));
            for (int c = 0; c < channels; ++c)
                samples[size_t(i * channels + c)] = value;
        }
        encode.addAudioSamples(samples.data(), length, rate, channels, float(double(start) / rate));
        pushed += length;
    }
    return pushed;
}

TEST_F(VideoEncodeTest, EverySoundSampleReachesTheFile)
{
    const struct
    {
        const char* file;
        const char* codec;
        int rate; // pushed, and asked of the encoder
        int encoderRate;
        double seconds;
    } cases[] = {
        // The tail is less than one encoder frame.
        {"tone.m4a", "AAC", 44100, 44100, 2.3},
        {"tone.wav", "Linear PCM", 44100, 44100, 1.01},
        {"tone.flac", "FLAC", 48000, 48000, 1.7},
        // The rate changes on the way.
        {"tone48.m4a", "AAC", 44100, 48000, 2.0},
        // Our own AMR encoder: 8 kHz whatever is asked.
        {"tone.amr", "AMR", 8000, 8000, 1.99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString output = outPath(c.file);
        VideoEncode encode;
        ASSERT_TRUE(encode.openOutput(output, "", 0, c.codec, c.encoderRate, 0, 0, 0, "Mono", 64));
        const qint64 pushed = pushTone(encode, c.rate, c.seconds);
        ASSERT_TRUE(encode.finish());
        const double expected = double(pushed) * c.encoderRate / c.rate;
        const qint64 decoded = decodedSamples(output, 1);
        // Nothing is lost; at most one frame of padding is added.
        EXPECT_GE(decoded, qint64(expected) - 2);
        EXPECT_LE(decoded, qint64(expected) + std::max(encode.audioFrameSize(), 1152));
    }
}

TEST_F(VideoEncodeTest, SoundBlocksAreStampedByTheirTime)
{
    const QString output = outPath("blocks.nut");
    VideoEncode encode;
    ASSERT_TRUE(encode.openOutput(output, "", 0, "PCM", 44100, 0, 0, 0, "Stereo", 0));
    ASSERT_EQ(encode.audioFrameSize(), 1024);
    std::vector<int16_t> block(2 * 1024, 100);
    for (int i = 0; i < 10; ++i)
        encode.addAudioSamples(block.data(), 1024, 44100, 2, float(i * 1024) / 44100);
    encode.addAudioSamples(block.data(), 1024, 44100, 2, 2.0f);
    EXPECT_EQ(encode.audioBlockIndex(), 87);
    // Earlier than its place, or at no time at all: it follows the last
    // block.
    encode.addAudioSamples(block.data(), 1024, 44100, 2, 0.5f);
    EXPECT_EQ(encode.audioBlockIndex(), 88);
    encode.addAudioSamples(block.data(), 1024, 44100, 2, std::nanf(""));
    encode.addAudioSamples(block.data(), 1024, 44100, 2, 1e30f);
    EXPECT_EQ(encode.audioBlockIndex(), 90);
    ASSERT_TRUE(encode.finish());

    const QJsonArray packets = probeJson(output, {"-show_packets"})["packets"].toArray();
    QList<qint64> stamps;
    for (const auto& packet : packets)
        stamps.append(packet.toObject()["pts"].toVariant().toLongLong());
    const QList<qint64> expected{0, 1024, 2048, 3072, 4096, 5120, 6144, 7168, 8192, 9216, 88064, 89088, 90112, 91136};
    EXPECT_EQ(stamps, expected);
}

TEST_F(VideoEncodeTest, SoundThroughTheResamplerKeepsRisingStamps)
{
    // 48 kHz frames cut from 44.1 kHz blocks: each gets its own stamp.
    const QString output = outPath("rising.mkv");
    VideoEncode encode;
    ASSERT_TRUE(encode.openOutput(output, "", 0, "AAC", 48000, 0, 0, 0, "Stereo", 128));
    std::vector<int16_t> block(4096 * 2, 0);
    for (int i = 0; i < 20; ++i)
        encode.addAudioSamples(block.data(), 4096, 44100, 2, float(i * 4096) / 44100);
    ASSERT_TRUE(encode.finish());
    const QJsonArray packets = probeJson(output, {"-show_packets"})["packets"].toArray();
    ASSERT_GT(packets.size(), 80);
    double last = -1;
    for (const auto& packet : packets) {
        const double time = packet.toObject()["pts_time"].toString().toDouble();
        EXPECT_GT(time, last);
        last = time;
    }
    EXPECT_NEAR(last, 20 * 4096 / 44100.0, 0.05);
}

TEST_F(VideoEncodeTest, CatalogueCodecsWritePlayableFiles)
{
    const struct
    {
        const char* file;
        const char* video;
        const char* audio;
        const char* layout;
        const char* videoCodec; // as ffprobe names it; "" for none
        const char* audioCodec;
        int channels;
        float frameRate = 25;
        int sampleRate = 44100;
        int fileSampleRate = 44100;
    } cases[] = {
        {"a.mpg", "MPEG-2", "MP2", "Mono", "mpeg2video", "mp2", 2}, // MP2 is always stereo
        {"b.mpg", "MPEG-2", "MP2", "Stereo", "mpeg2video", "mp2", 2, 29.97f},
        {"a.mpeg", "MPEG1", "MPEG Audio", "Stereo", "mpeg1video", "mp2", 2},
        {"a.ac3", "", "AC3", "Stereo", "", "ac3", 2, 25, 22050, 32000}, // AC-3 has no 22.05 kHz
        {"a.avi", "MJPEG", "Linear PCM", "Mono", "mjpeg", "pcm_s16le", 1},
        {"a.avi", "MPEG-4", "MP3", "Stereo", "mpeg4", "mp3", 2},
        {"a.flv", "FLV1", "MP3", "Mono", "flv1", "mp3", 1},
        {"a.wmv", "WMV2", "WMAV2", "Stereo", "wmv2", "wmav2", 2},
        {"a.webm", "VP8", "VORBIS", "Stereo", "vp8", "vorbis", 2},
        {"a.ogv", "THEORA", "VORBIS", "Mono", "theora", "vorbis", 1},
        {"a.mkv", "H265", "AC3", "5.1 Surround", "hevc", "ac3", 6},
        {"a.gif", "GIF", "AAC", "Stereo", "gif", "", 0}, // GIF keeps no sound
        {"a.mp3", "", "MP3", "Stereo", "", "mp3", 2},
        {"a.aiff", "", "AIFF", "Mono", "", "pcm_s16be", 1},
        {"a.flac", "", "OGG", "Stereo", "", "flac", 2},
        {"a.wv", "", "WavPack", "Mono", "", "wavpack", 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.video + " " + c.audio);
        const QString folder = outPath(QStringLiteral("codec%1").arg(n++));
        QDir().mkpath(folder);
        const QString output = folder + "/" + c.file;
        VideoEncode encode;
        ASSERT_TRUE(
            encode.openOutput(output, c.video, 1000, c.audio, c.sampleRate, 320, 240, c.frameRate, c.layout, 128))
            << encode.lastError().toStdString();
        if (*c.video) {
            for (int i = 0; i < 10; ++i) {
                YuvPicture picture(320, 240, i);
                encode.addVideoFrame(picture.record(float(i) / c.frameRate));
            }
        }
        pushTone(encode, c.sampleRate, 0.4);
        ASSERT_TRUE(encode.finish());
        const QJsonObject video = firstStream(output, "v");
        const QJsonObject audio = firstStream(output, "a");
        if (*c.audioCodec) {
            EXPECT_EQ(audio["sample_rate"].toString().toInt(), c.fileSampleRate);
        }
        EXPECT_EQ(video["codec_name"].toString(), c.videoCodec);
        EXPECT_EQ(audio["codec_name"].toString(), c.audioCodec);
        EXPECT_EQ(audio["channels"].toInt(), c.channels);
        if (*c.video) {
            EXPECT_EQ(vdtest::decodeStream(output, vdtest::StreamKind::Picture).errors, "");
        }
        if (*c.audioCodec) {
            EXPECT_EQ(vdtest::decodeStream(output, vdtest::StreamKind::Sound).errors, "");
        }
    }
}

TEST_F(VideoEncodeTest, PicturesAndSoundMayComeFromTwoThreads)
{
    const QString output = outPath("threads.mkv");
    VideoEncode encode;
    ASSERT_TRUE(encode.openOutput(output, "H264", 800, "AAC", 48000, 320, 240, 25, "Stereo", 128));
    constexpr int kFrames = 100; // 4 s
    std::thread pictures([&] {
        YuvPicture picture(320, 240, 0);
        for (int i = 0; i < kFrames; ++i)
            encode.addVideoFrame(picture.record(float(i) / 25));
    });
    std::thread sound([&] { pushTone(encode, 48000, 4.0, 2); });
    pictures.join();
    sound.join();
    ASSERT_TRUE(encode.finish());
    const QJsonArray streams = probeJson(output, {"-count_frames", "-show_streams"})["streams"].toArray();
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].toObject()["nb_read_frames"].toString().toInt(), kFrames);
    // Matroska keeps the encoder's priming frame in front.
    const qint64 samples = decodedSamples(output, 2);
    EXPECT_GE(samples, 4 * 48000);
    EXPECT_LE(samples, 4 * 48000 + 2 * 1024);
}

TEST_F(VideoEncodeTest, CloseIsHarmlessAndCancelOnlyMarks)
{
    VideoEncode encode;
    encode.close();
    EXPECT_FALSE(encode.finish());
    encode.cancel();
    EXPECT_TRUE(encode.isCancelled());
    // Pushing into nothing does nothing.
    YuvPicture picture(64, 48, 0);
    encode.addVideoFrame(picture.record(0));
    int16_t silence[2048] = {};
    encode.addAudioSamples(silence, 1024, 44100, 2, 0);
    EXPECT_EQ(encode.audioBlockIndex(), 0);
}

constexpr const char* kLogOrderVariable = "VD_VIDEOENCODE_LOG_CHILD";

// The callback is the process's for good, so a child process installs it.
TEST(VideoEncodeLogChild, InstallsTheCallbackAndLogs)
{
    if (qEnvironmentVariableIsEmpty(kLogOrderVariable))
        GTEST_SKIP() << "runs only as the child process of the log tests";
    VideoEncode::installLogCallback();
    VideoEncode::installLogCallback();
    av_log_set_level(AV_LOG_INFO);
    av_log(nullptr, AV_LOG_ERROR, "shown %s\n", "once");
    av_log(nullptr, AV_LOG_DEBUG, "below the level\n");
    vdtest::ChildTestRun::reportToParent(QStringLiteral("logged"), {QStringLiteral("done=yes")});
}

TEST(VideoEncodeLog, LibraryLinesGoToTheProgramsLogFile)
{
    vdtest::TempHome home;
    vdtest::ChildTestRun child(QStringLiteral("VideoEncodeLogChild.InstallsTheCallbackAndLogs"), kLogOrderVariable,
                               QStringLiteral("log"));
    ASSERT_TRUE(child.waitForReport(QStringLiteral("logged"), 30000)) << child.output();
    ASSERT_TRUE(child.waitForExit(30000));
    const QString log = QString::fromUtf8(
        vdtest::readFile(qEnvironmentVariable("XDG_DATA_HOME") + "/Vidlark Dedudo/Logs/ffmpeg.log"));
    EXPECT_EQ(log.count(QStringLiteral("shown once\n")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("below the level")));
}

} // namespace videoencodetest
