#include "engine/export/QVAssetWrite.h"

#include "engine/export/AudioWriter.h"

#include "platform/foundation/UserFolders.h"
#include "platform/media/MediaAsset.h"

#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using engine::QVAssetWrite;
using platform::media::PixelBuffer;
using platform::media::PixelBufferPtr;

// ffprobe's view of a file: its streams and the container's duration.
struct ProbedMovie
{
    QJsonArray streams;
    double duration = 0;

    QJsonArray streamsOfType(const QString& type) const
    {
        QJsonArray found;
        for (const QJsonValue& stream : streams)
            if (stream.toObject().value("codec_type").toString() == type)
                found.append(stream);
        return found;
    }
};

ProbedMovie probeMovie(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", path});
    probe.waitForFinished(30000);
    const QJsonObject all = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    return {all.value("streams").toArray(), all.value("format").toObject().value("duration").toString().toDouble()};
}

// The key-frame flags of the video packets, in order.
std::vector<bool> keyFrameFlags(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe",
                {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of", "csv=p=0", path});
    probe.waitForFinished(30000);
    std::vector<bool> flags;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            flags.push_back(line.contains('K'));
    return flags;
}

// A BGRA picture of one colour, as the export's mixers hand them over.
PixelBufferPtr picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return PixelBuffer::fromImage(image);
}

// What a writer is opened with, as an export passes its preset.
struct ExportSettings
{
    QString file = QStringLiteral("out.mp4");
    QSizeF size{160, 120};
    float fps = 10;
    QString videoCodec = QStringLiteral("H264");
    int videoBitRate = 800;
    QString audioCodec = QStringLiteral("AAC");
    int audioBitRate = 128;
    int sampleRate = 48000;
    QString channel = QStringLiteral("Stereo");
};

class QVAssetWriteTest : public vdtest::TempHomeTest
{
protected:
    QString outputPath(const ExportSettings& settings) const { return home.filePath(settings.file); }

    bool open(QVAssetWrite& writer, const ExportSettings& s, platform::Error* error = nullptr) const
    {
        return writer.exportWithPath(outputPath(s), s.size, s.fps, s.videoCodec, s.videoBitRate, s.audioCodec,
                                     s.audioBitRate, s.sampleRate, s.channel, error);
    }

    // Hands over `seconds` of pictures and then of a 440 Hz tone, as an
    // export does: every picture first, the sound after the last one.
    static void feed(QVAssetWrite& writer, const ExportSettings& s, double seconds)
    {
        const int frames = int(std::lround(seconds * s.fps));
        for (int i = 0; i < frames; ++i)
            writer.addVideoFrame(picture(int(s.size.width()), int(s.size.height()), QColor::fromHsv(i * 7 % 360, 180, 200)),
                                 float(i) / s.fps);
        const int block = writer.audioFrameSize();
        std::vector<std::int16_t> samples(static_cast<size_t>(block));
        const qint64 total = qint64(seconds * s.sampleRate);
        for (qint64 start = 0; start < total; start += block) {
            for (int i = 0; i < block; ++i)
                samples[size_t(i)] = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(start + i) / s.sampleRate));
            writer.addAuioData(samples.data(), block, float(double(start) / s.sampleRate));
        }
    }

    // Finishes the writer and waits for its handler: the error it got, or
    // none. Fails the test when the handler never comes or comes twice.
    static std::optional<platform::Error> finish(QVAssetWrite& writer)
    {
        int calls = 0;
        std::optional<platform::Error> result;
        writer.finishedWithCompletionHandler([&](const std::optional<platform::Error>& error) {
            ++calls;
            result = error;
        });
        EXPECT_TRUE(vdtest::waitUntil([&] { return calls > 0; }, 60000));
        vdtest::spin(50);
        EXPECT_EQ(calls, 1);
        return result;
    }

    // Everything of the program's inside the temporary folder.
    static QStringList temporaryLeftovers()
    {
        const QString folder = platform::userFolder(platform::UserFolder::Temporary);
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

} // namespace

TEST(QVAssetWriteSupportTest, TakesQuickTimeAndMpeg4WithTheirCodecs)
{
    struct Case
    {
        const char* format;
        const char* video;
        const char* audio;
        bool supported;
    };
    const Case cases[] = {
        {"mp4", "H264", "AAC", true},
        {"MOV", "H265", "AAC", true},
        {"m4v", "H264", "AAC", true},
        {"mov", "H264", "Linear PCM", true},
        // The MPEG-4 muxers take neither PCM nor ProRes.
        {"mp4", "H264", "Linear PCM", false},
        {"m4v", "H265", "Linear PCM", false},
        {"mp4", "Apple ProRes 422", "AAC", false},
        {"m4v", "Apple ProRes 4444", "AAC", false},
        {"mov", "Apple ProRes", "AAC", false},
        {"mov", "Apple ProRes 422", "AAC", true},
        {"mov", "Apple ProRes 422 HQ", "AAC", true},
        {"mov", "Apple ProRes 422 LT", "Linear PCM", true},
        {"mov", "Apple ProRes 422 Proxy", "AAC", true},
        {"mov", "Apple ProRes 4444", "AAC", true},
        {"mov", "apple prores 422", "AAC", false},
        {"mov", "h264", "AAC", false},
        {"mov", "H264", "aac", false},
        {"mov", "", "AAC", false},
        {"mkv", "H264", "AAC", false},
        {"mp4", "H264", "MP3", false},
        {"mp4", "MPEG-4", "AAC", false},
        {"", "H264", "AAC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVAssetWrite::isSupportWithFormat(c.format, c.video, c.audio), c.supported)
            << c.format << " / " << c.video << " / " << c.audio;
}

// Away from 44100 Hz the pictures and the sound go into two temporary files
// in a private folder, joined into the output at the finish.
TEST_F(QVAssetWriteTest, OtherRatesJoinATemporaryMovieAndSoundFile)
{
    struct Case
    {
        const char* file;
        const char* audioCodec;
        const char* soundExtension;
        const char* soundCodec; // ffprobe's name in the output
    };
    const Case cases[] = {
        {"joined.mp4", "AAC", "aac", "aac"},
        {"joined.mov", "Linear PCM", "wav", "pcm_s16le"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExportSettings s;
        s.file = c.file;
        s.audioCodec = c.audioCodec;
        s.sampleRate = 48000;
        QVAssetWrite writer;
        platform::Error error;
        ASSERT_TRUE(open(writer, s, &error)) << error.message().toStdString();
        EXPECT_FALSE(writer.isHadAudioTrack());
        const QString folder = platform::userFolder(platform::UserFolder::Temporary);
        for (const QString& temporary : {writer.tempVideoPath(), writer.tempAudioPath()}) {
            EXPECT_TRUE(temporary.startsWith(folder + "/")) << temporary.toStdString();
            // Inside a folder of its own, not loose in the shared one.
            EXPECT_NE(QFileInfo(temporary).absolutePath(), folder);
        }
        EXPECT_EQ(QFileInfo(writer.tempVideoPath()).suffix(), QFileInfo(c.file).suffix());
        EXPECT_EQ(QFileInfo(writer.tempAudioPath()).suffix(), c.soundExtension);
        EXPECT_GT(writer.audioFrameSize(), 0);
        feed(writer, s, 2.0);
        EXPECT_FALSE(QFileInfo::exists(outputPath(s)));
        EXPECT_EQ(finish(writer), std::nullopt);

        const ProbedMovie movie = probeMovie(outputPath(s));
        ASSERT_EQ(movie.streamsOfType("video").size(), 1);
        ASSERT_EQ(movie.streamsOfType("audio").size(), 1);
        const QJsonObject video = movie.streamsOfType("video")[0].toObject();
        const QJsonObject audio = movie.streamsOfType("audio")[0].toObject();
        EXPECT_EQ(video.value("codec_name").toString(), "h264");
        EXPECT_EQ(video.value("width").toInt(), 160);
        EXPECT_EQ(video.value("nb_frames").toString(), "20");
        EXPECT_NEAR(video.value("duration").toString().toDouble(), 2.0, 0.11);
        EXPECT_EQ(audio.value("codec_name").toString(), c.soundCodec);
        EXPECT_EQ(audio.value("sample_rate").toString(), "48000");
        EXPECT_NEAR(audio.value("duration").toString().toDouble(), 2.0, 0.05);
        // Picture and sound start together, within one sound frame.
        EXPECT_NEAR(video.value("start_time").toString().toDouble(), audio.value("start_time").toString().toDouble(),
                    1024.0 / 48000);
        EXPECT_FALSE(QFileInfo::exists(writer.tempVideoPath()));
        EXPECT_FALSE(QFileInfo::exists(writer.tempAudioPath()));
        EXPECT_EQ(temporaryLeftovers(), QStringList());
    }
}

// At 44100 Hz the movie writer takes the sound itself, straight into the
// output: no temporary movie and no join.
TEST_F(QVAssetWriteTest, At44100TheSoundGoesStraightIntoTheOutput)
{
    struct Case
    {
        const char* file;
        const char* videoCodec;
        const char* codecName; // as ffprobe names them
        const char* profile;
    };
    const Case cases[] = {
        {"direct.mp4", "H264", "h264", "High"},
        {"direct.m4v", "H265", "hevc", "Main"},
        {"direct.mov", "H264", "h264", "High"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExportSettings s;
        s.file = c.file;
        s.videoCodec = c.videoCodec;
        s.sampleRate = 44100;
        s.channel = QStringLiteral("Mono");
        QVAssetWrite writer;
        platform::Error error;
        ASSERT_TRUE(open(writer, s, &error)) << error.message().toStdString();
        EXPECT_TRUE(writer.isHadAudioTrack());
        EXPECT_TRUE(writer.tempVideoPath().isEmpty());
        EXPECT_EQ(writer.exportPath(), outputPath(s));
        feed(writer, s, 2.0);
        EXPECT_TRUE(QFileInfo::exists(outputPath(s))); // written as it goes
        EXPECT_EQ(finish(writer), std::nullopt);

        const ProbedMovie movie = probeMovie(outputPath(s));
        ASSERT_EQ(movie.streamsOfType("video").size(), 1);
        ASSERT_EQ(movie.streamsOfType("audio").size(), 1);
        const QJsonObject video = movie.streamsOfType("video")[0].toObject();
        EXPECT_EQ(video.value("codec_name").toString(), c.codecName);
        EXPECT_EQ(video.value("profile").toString(), c.profile);
        EXPECT_EQ(video.value("nb_frames").toString(), "20");
        const QJsonObject audio = movie.streamsOfType("audio")[0].toObject();
        EXPECT_EQ(audio.value("codec_name").toString(), "aac");
        EXPECT_EQ(audio.value("sample_rate").toString(), "44100");
        EXPECT_EQ(audio.value("channels").toInt(), 1);
        EXPECT_NEAR(audio.value("duration").toString().toDouble(), 2.0, 0.05);
        EXPECT_EQ(temporaryLeftovers(), QStringList());
    }
}

// Sound blocks land at their own time: a block stamped 2.5 s starts at
// sample 110250 of a 44100 Hz track, with silence before it.
TEST_F(QVAssetWriteTest, SoundBlocksAreStampedByTheirTime)
{
    ExportSettings s;
    s.file = QStringLiteral("stamped.mov");
    s.audioCodec = QStringLiteral("Linear PCM");
    s.sampleRate = 44100;
    s.channel = QStringLiteral("Mono");
    QVAssetWrite writer;
    platform::Error error;
    ASSERT_TRUE(open(writer, s, &error)) << error.message().toStdString();
    for (int i = 0; i < 30; ++i)
        writer.addVideoFrame(picture(160, 120, Qt::darkCyan), float(i) / s.fps);
    const std::vector<std::int16_t> block(size_t(writer.audioFrameSize()), 12000);
    writer.addAuioData(block.data(), int(block.size()), 2.5f);
    EXPECT_EQ(finish(writer), std::nullopt);

    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(platform::media::MediaAsset::readAudioMono(outputPath(s), &samples, &rate));
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(samples.size(), size_t(110250) + block.size());
    const auto firstSounding = std::find_if(samples.begin(), samples.end(), [](float v) { return v > 0.1f; });
    EXPECT_EQ(firstSounding - samples.begin(), 110250);
}

// Pictures of 10 pixels or less on a side are dropped; larger ones of
// another size are fitted into the movie.
TEST_F(QVAssetWriteTest, TinyPicturesAreDropped)
{
    ExportSettings s;
    s.sampleRate = 44100;
    QVAssetWrite writer;
    ASSERT_TRUE(open(writer, s));
    const QSize sizes[] = {{160, 120}, {8, 8}, {10, 120}, {160, 10}, {11, 11}, {160, 120}};
    int time = 0;
    for (const QSize size : sizes)
        writer.addVideoFrame(picture(size.width(), size.height(), Qt::red), float(time++) / s.fps);
    writer.addVideoFrame(nullptr, float(time++) / s.fps);
    EXPECT_EQ(finish(writer), std::nullopt);
    const ProbedMovie movie = probeMovie(outputPath(s));
    ASSERT_EQ(movie.streamsOfType("video").size(), 1);
    EXPECT_EQ(movie.streamsOfType("video")[0].toObject().value("nb_frames").toString(), "3");
}

// H.264 key frames come at least every keyFrameInterval frames; 0 means
// one second's worth.
TEST_F(QVAssetWriteTest, KeyFramesFollowTheInterval)
{
    struct Case
    {
        float interval;
        size_t longestGap;
    };
    for (const Case c : {Case{0, 10}, Case{25, 25}}) {
        SCOPED_TRACE(c.interval);
        ExportSettings s;
        s.file = QStringLiteral("gop-%1.mp4").arg(c.interval);
        s.sampleRate = 44100;
        s.fps = 10;
        QVAssetWrite writer;
        writer.setKeyFrameInterval(c.interval);
        ASSERT_TRUE(open(writer, s));
        // One still picture: only the interval makes key frames.
        for (int i = 0; i < 60; ++i)
            writer.addVideoFrame(picture(160, 120, Qt::gray), float(i) / s.fps);
        EXPECT_EQ(finish(writer), std::nullopt);
        const std::vector<bool> flags = keyFrameFlags(outputPath(s));
        ASSERT_EQ(flags.size(), 60u);
        size_t longest = 0, since = 0;
        for (const bool key : flags) {
            since = key ? 1 : since + 1;
            longest = std::max(longest, since);
        }
        EXPECT_EQ(longest, c.longestGap);
    }
}

TEST_F(QVAssetWriteTest, ProResNamesPickTheirProfile)
{
    struct Case
    {
        const char* name;
        const char* profile; // as ffprobe names it
    };
    const Case cases[] = {
        {"Apple ProRes 422", "Standard"},   {"Apple ProRes 422 HQ", "HQ"}, {"Apple ProRes 422 LT", "LT"},
        {"Apple ProRes 422 Proxy", "Proxy"}, {"Apple ProRes 4444", "4444"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportSettings s;
        s.file = QStringLiteral("%1.mov").arg(c.profile);
        s.videoCodec = c.name;
        s.sampleRate = 44100;
        QVAssetWrite writer;
        platform::Error error;
        ASSERT_TRUE(open(writer, s, &error)) << error.message().toStdString();
        feed(writer, s, 0.5);
        EXPECT_EQ(finish(writer), std::nullopt);
        const ProbedMovie movie = probeMovie(outputPath(s));
        ASSERT_EQ(movie.streamsOfType("video").size(), 1);
        const QJsonObject video = movie.streamsOfType("video")[0].toObject();
        EXPECT_EQ(video.value("codec_name").toString(), "prores");
        EXPECT_EQ(video.value("profile").toString(), c.profile);
    }
}

// Every failure reaches the finish handler, and nothing is left behind:
// neither temporary files nor a partial output.
TEST_F(QVAssetWriteTest, FailuresReachTheHandlerAndLeaveNothing)
{
    struct Case
    {
        const char* name;
        QSizeF size;
        // The output's folder below the home. "file/..." lies below a plain
        // file, where nobody can write, root included.
        const char* folder;
        int sampleRate;
        bool opens;
        const char* message; // the start of the error's text; empty for any
    };
    const Case cases[] = {
        {"empty size", QSizeF(0, 0), "", 48000, false, "Export size error"},
        {"one pixel wide", QSizeF(1, 120), "", 44100, false, "Export size error"},
        {"not a number", QSizeF(NAN, 120), "", 48000, false, "Export size error"},
        {"missing folder, direct", QSizeF(160, 120), "missing/deeper", 44100, false, ""},
        {"unwritable folder, direct", QSizeF(160, 120), "file/below", 44100, false, ""},
        // The temporary files are fine; only the join can fail.
        {"unwritable folder, joined", QSizeF(160, 120), "file/below", 48000, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile blocker(home.filePath("file"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ExportSettings s;
        s.file = QString(c.folder).isEmpty() ? QStringLiteral("failed.mp4") : QString(c.folder) + "/failed.mp4";
        s.size = c.size;
        s.sampleRate = c.sampleRate;
        {
            QVAssetWrite writer;
            platform::Error error;
            EXPECT_EQ(open(writer, s, &error), c.opens);
            if (!c.opens)
                EXPECT_TRUE(error.message().startsWith(c.message)) << error.message().toStdString();
            feed(writer, s, 0.5);
            const std::optional<platform::Error> reported = finish(writer);
            ASSERT_TRUE(reported);
            if (!c.opens)
                EXPECT_EQ(*reported, error);
            EXPECT_FALSE(reported->message().isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(outputPath(s)));
        EXPECT_EQ(temporaryLeftovers(), QStringList());
    }
}

// A writer let go without a finish removes what it made.
TEST_F(QVAssetWriteTest, UnfinishedWriterLeavesNothing)
{
    for (const int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        ExportSettings s;
        s.sampleRate = rate;
        {
            QVAssetWrite writer;
            ASSERT_TRUE(open(writer, s));
            feed(writer, s, 0.5);
        }
        EXPECT_FALSE(QFileInfo::exists(outputPath(s)));
        EXPECT_EQ(temporaryLeftovers(), QStringList());
    }
}

// Without any sound the temporary movie becomes the output: an empty sound
// file would only make the join fail.
TEST_F(QVAssetWriteTest, PicturesWithoutSoundNeedNoJoin)
{
    ExportSettings s;
    s.sampleRate = 48000;
    QVAssetWrite writer;
    ASSERT_TRUE(open(writer, s));
    for (int i = 0; i < 10; ++i)
        writer.addVideoFrame(picture(160, 120, Qt::blue), float(i) / s.fps);
    EXPECT_EQ(finish(writer), std::nullopt);
    const ProbedMovie movie = probeMovie(outputPath(s));
    EXPECT_EQ(movie.streamsOfType("video").size(), 1);
    EXPECT_EQ(movie.streamsOfType("audio").size(), 0);
    EXPECT_EQ(temporaryLeftovers(), QStringList());
}

TEST_F(QVAssetWriteTest, AudioWriterWritesItsFileAndKeepsItsFailure)
{
    struct Case
    {
        const char* file;
        const char* codec; // empty: the transcoder's usual codec
        const char* written;
    };
    for (const Case c : {Case{"sound.aac", "AAC", "aac"}, Case{"plain.aac", "", "aac"},
                         Case{"sound.wav", "Linear PCM", "pcm_s16le"}}) {
        SCOPED_TRACE(c.file);
        engine::AudioWriter writer;
        platform::Error error;
        ASSERT_TRUE(writer.exportAudioWithOutputPath(home.filePath(c.file), c.codec, 48000, "Mono", 128, &error))
            << error.message().toStdString();
        EXPECT_EQ(writer.sampleRate(), 48000);
        ASSERT_GT(writer.frameSize(), 0);
        const std::vector<std::int16_t> block(size_t(writer.frameSize()), 3000);
        for (int i = 0; i * writer.frameSize() < 48000; ++i)
            EXPECT_TRUE(writer.addAuioData(block.data(), int(block.size()), float(i * writer.frameSize()) / 48000));
        EXPECT_TRUE(writer.endWrite(&error)) << error.message().toStdString();
        EXPECT_TRUE(writer.endWrite()); // once is enough
        EXPECT_FALSE(writer.addAuioData(block.data(), int(block.size()), 1.5f));
        const ProbedMovie sound = probeMovie(home.filePath(c.file));
        ASSERT_EQ(sound.streamsOfType("audio").size(), 1);
        EXPECT_EQ(sound.streamsOfType("audio")[0].toObject().value("codec_name").toString(), c.written);
        EXPECT_NEAR(sound.duration, 1.0, 0.05);
    }

    engine::AudioWriter failed;
    platform::Error error;
    EXPECT_FALSE(failed.exportAudioWithOutputPath(home.filePath("missing/sound.aac"), "AAC", 48000, "Mono", 128, &error));
    EXPECT_FALSE(error.message().isEmpty());
    const std::int16_t samples[4] = {};
    platform::Error later;
    EXPECT_FALSE(failed.addAuioData(samples, 4, 0, &later));
    EXPECT_EQ(later, error);
    EXPECT_FALSE(failed.endWrite());
}
