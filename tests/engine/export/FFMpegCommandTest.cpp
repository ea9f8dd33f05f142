#include "engine/export/FFMpegCommand.h"
#include "engine/export/FFMpegCommandManager.h"
#include "engine/export/QVConvert.h"
#include "engine/model/QVASSGenerater.h"
#include "platform/foundation/UserFolders.h"

#include "tests/support/MediaFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

// Kept apart from the other test files compiled in the same unit.
namespace ffmpeg_command_tests {

using engine::FFMpegCommand;
using engine::FFMpegCommandManager;
using engine::FFMpegCommandPtr;

namespace {

// A status line in the tool's 1024-byte buffer, as the hook receives it.
std::vector<char> statusBuffer(const char* text)
{
    std::vector<char> buffer(1024, '\0');
    std::strncpy(buffer.data(), text, buffer.size() - 1);
    return buffer;
}

// Registers a command for the length of a test and removes it at the end,
// as the runner does around a run.
struct RegisteredCommand
{
    FFMpegCommandPtr command = FFMpegCommand::create();
    QString tag = FFMpegCommandManager::defaultManager().registerCommand(command);
    ~RegisteredCommand() { FFMpegCommandManager::defaultManager().unregisterTag(tag); }
    QByteArray tagBytes() const { return tag.toUtf8(); }
};

} // namespace

TEST(FFMpegCommandHooks, DurationAndTimeGiveTheFraction)
{
    RegisteredCommand job;
    std::vector<float> fractions;
    job.command->setProcessHandler([&](float f) { fractions.push_back(f); });

    fftool_duration_hook(125'900'000, job.tagBytes().constData());
    EXPECT_EQ(job.command->duration(), 126);

    fftool_progress_hook(statusBuffer("frame=  100 fps= 25 q=28.0 size=  256kB time=00:01:02.95 bitrate= 33.3kbits/s speed=1x").data(),
                         job.tagBytes().constData());
    fftool_progress_hook(statusBuffer("size=  256kB time=00:02:06.00 bitrate= 33.3kbits/s").data(), job.tagBytes().constData());
    ASSERT_TRUE(vdtest::waitUntil([&] { return fractions.size() == 2; }));
    EXPECT_FLOAT_EQ(fractions[0], 0.5f);
    EXPECT_FLOAT_EQ(fractions[1], 127.0f / 126.0f);
    EXPECT_TRUE(job.command->isProcess());
}

TEST(FFMpegCommandHooks, RunDurationIsTheLongestKnownInput)
{
    RegisteredCommand job;
    fftool_duration_hook(60'000'000, job.tagBytes().constData());
    // A short audio file opened after the movie, then one of unknown length.
    fftool_duration_hook(3'000'000, job.tagBytes().constData());
    fftool_duration_hook(std::numeric_limits<int64_t>::min(), job.tagBytes().constData());
    EXPECT_EQ(job.command->duration(), 61);
}

TEST(FFMpegCommandHooks, UnknownDurationReportsZeroProgress)
{
    RegisteredCommand job;
    std::vector<float> fractions;
    job.command->setProcessHandler([&](float f) { fractions.push_back(f); });
    fftool_duration_hook(std::numeric_limits<int64_t>::min(), job.tagBytes().constData());
    EXPECT_EQ(job.command->duration(), 0);
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), job.tagBytes().constData());
    ASSERT_TRUE(vdtest::waitUntil([&] { return fractions.size() == 1; }));
    EXPECT_EQ(fractions[0], 0.0f);
}

TEST(FFMpegCommandHooks, LinesWithoutAUsableTimeAreIgnored)
{
    RegisteredCommand job;
    fftool_duration_hook(10'000'000, job.tagBytes().constData());
    for (const char* line : {"size=  256kB time=N/A bitrate=N/A", "size= 1kB time=0:01 bitrate=", "size=  256kB bitrate=",
                             "time=00:xx:01.00 ", "", "time=00:00:01:02.00 "}) {
        SCOPED_TRACE(line);
        fftool_progress_hook(statusBuffer(line).data(), job.tagBytes().constData());
        EXPECT_FALSE(job.command->isProcess());
    }
    // A buffer filled to the last byte without a terminator is read no further.
    std::vector<char> full(1024, 't');
    fftool_progress_hook(full.data(), job.tagBytes().constData());
    fftool_progress_hook(nullptr, job.tagBytes().constData());
    EXPECT_FALSE(job.command->isProcess());
}

TEST(FFMpegCommandHooks, CommandWithoutCallbackStillRecordsProgress)
{
    RegisteredCommand job;
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), job.tagBytes().constData());
    EXPECT_TRUE(job.command->isProcess());
}

TEST(FFMpegCommandHooks, UnknownOrNullTagChangesNothing)
{
    RegisteredCommand job;
    fftool_duration_hook(10'000'000, "1_1-no-such-job");
    fftool_duration_hook(10'000'000, nullptr);
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), nullptr);
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), "1_1-no-such-job");
    fftool_exit_hook();
    EXPECT_EQ(job.command->duration(), 0);
    EXPECT_FALSE(job.command->isProcess());
}

TEST(FFMpegCommandRegistry, TagsAreUniqueAndFinishedJobsLeave)
{
    auto& manager = FFMpegCommandManager::defaultManager();
    // Enough jobs within one second that ten thousand suffixes would repeat.
    std::vector<RegisteredCommand> jobs(500);
    QStringList tags;
    for (const RegisteredCommand& job : jobs) {
        EXPECT_FALSE(tags.contains(job.tag));
        tags << job.tag;
        EXPECT_EQ(manager.commandForTag(job.tag), job.command);
        EXPECT_TRUE(job.tag.contains(QRegularExpression(QStringLiteral("^\\d+_\\d{1,4}$")))) << job.tag.toStdString();
    }
    const QString first = jobs.front().tag;
    manager.unregisterTag(first);
    EXPECT_EQ(manager.commandForTag(first), nullptr);
}

TEST(FFMpegCommandRegistry, ReusedCommandStartsTheNewRunClean)
{
    RegisteredCommand job;
    fftool_duration_hook(30'000'000, job.tagBytes().constData());
    fftool_progress_hook(statusBuffer("time=00:00:04.00 ").data(), job.tagBytes().constData());
    auto& manager = FFMpegCommandManager::defaultManager();
    manager.unregisterTag(job.tag);
    job.tag = manager.registerCommand(job.command);
    EXPECT_EQ(job.command->duration(), 0);
    EXPECT_FALSE(job.command->isProcess());
}

// --- Argument lists ---

TEST(FFMpegCommandArguments, SubtitleMuxMapsTheMovieAndEveryTrackWithItsLanguage)
{
    EXPECT_EQ(FFMpegCommand::subtitlesArguments("/m/movie.mp4", {"/m/en.ass", "/m/fr.ass"}, {"en", "fr"}, "/m/out.mp4"),
              QStringList({"ffmpeg", "-i", "/m/movie.mp4", "-i", "/m/en.ass", "-i", "/m/fr.ass", "-map", "0:0", "-map",
                           "0:1?", "-map", "1", "-map", "2", "-c:a", "copy", "-c:v", "copy", "-c:s", "copy",
                           "-metadata:s:s:0", "language=en", "-metadata:s:s:1", "language=fr", "/m/out.mp4"}));
    EXPECT_EQ(FFMpegCommand::subtitlesArguments("/m/movie.mp4", {}, {}, "/m/out.mp4"),
              QStringList({"ffmpeg", "-i", "/m/movie.mp4", "-map", "0:0", "-map", "0:1?", "-c:a", "copy", "-c:v", "copy",
                           "-c:s", "copy", "/m/out.mp4"}));
}

TEST(FFMpegCommandArguments, ConcatJoinsPiecesInOneInput)
{
    EXPECT_EQ(FFMpegCommand::concatArguments({"a.ts", "b.ts"}, "out.mp4"),
              QStringList({"ffmpeg", "-i", "concat:a.ts|b.ts", "-c", "copy", "out.mp4"}));
    EXPECT_EQ(FFMpegCommand::concatArguments({"/t/a.ts"}, "out.mp4")[2], "concat:/t/a.ts");
    // The protocol cannot carry a "|" inside a piece.
    EXPECT_TRUE(FFMpegCommand::concatArguments({"a.ts", "b|c.ts"}, "out.mp4").isEmpty());
}

TEST(FFMpegCommandArguments, TrimKeepCutsAtTheMillisecond)
{
    EXPECT_EQ(FFMpegCommand::trimKeepArguments("/m/in.mp4", {61.7, 10.2}, "/m/out.mp4"),
              QStringList({"ffmpeg", "-ss", "00:01:01.700", "-i", "/m/in.mp4", "-t", "00:00:10.200", "-c:v", "libx264",
                           "-c:a", "aac", "-strict", "experimental", "/m/out.mp4"}));
    EXPECT_EQ(FFMpegCommand::exactTimeText(3725.0005), "01:02:05.001");
    EXPECT_EQ(FFMpegCommand::exactTimeText(-1), "00:00:00.000");
}

TEST(FFMpegCommandArguments, StreamCopyAndSeparation)
{
    EXPECT_EQ(FFMpegCommand::transportStreamArguments("in.mp4", "out.ts"),
              QStringList({"ffmpeg", "-i", "in.mp4", "-vcodec", "copy", "-acodec", "copy", "-vbsf", "h264_mp4toannexb",
                           "out.ts", "-y"}));
    EXPECT_EQ(FFMpegCommand::separateArguments("in.mp4", "out.m4a"),
              QStringList({"ffmpeg", "-i", "in.mp4", "-vn", "-y", "-acodec", "copy", "out.m4a"}));
    EXPECT_EQ(FFMpegCommand::mergeVideoAudioArguments("v.mp4", "a.m4a", "o.mp4"),
              QStringList({"ffmpeg", "-i", "v.mp4", "-i", "a.m4a", "-vcodec", "copy", "-acodec", "copy", "o.mp4"}));
}

TEST(FFMpegCommandArguments, SpeedAndAudioConversionSettings)
{
    struct Case
    {
        const char* codec;
        const char* channel;
        engine::CommandTimeRange range;
        QStringList tail;
    };
    const Case cases[] = {
        {"MP3", "Stereo", {0, 0}, {"-acodec", "mp3", "-ar", "44100", "-ab", "128k", "-ac", "2", "-y", "o.mp4"}},
        {"AC-3", "Mono", {0, 0}, {"-acodec", "ac3", "-ar", "44100", "-ab", "128k", "-ac", "1", "-y", "o.mp4"}},
        {"MPEG Audio", "5.1", {0, 0}, {"-acodec", "mp2", "-ar", "44100", "-ab", "128k", "-ac", "2", "-y", "o.mp4"}},
        {"", "Stereo", {1.5, 2.25}, {"-ss", "1.500000", "-t", "2.250000", "-acodec", "copy", "-y", "o.mp4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        EXPECT_EQ(FFMpegCommand::speedConvertArguments("in.mov", "o.mp4", c.codec, 44100, 128, c.channel, c.range),
                  QStringList({"ffmpeg", "-i", "in.mov", "-vcodec", "copy"}) + c.tail);
    }
    EXPECT_EQ(FFMpegCommand::audioConvertArguments("in.wav", "o.ogg", "OGG", 48000, 96, "Mono", {0, 0}),
              QStringList({"ffmpeg", "-i", "in.wav", "-acodec", "flac", "-ar", "48000", "-ab", "96k", "-ac", "1", "-y",
                           "o.ogg"}));
}

TEST(FFMpegCommandArguments, AudioCodecNames)
{
    const std::pair<const char*, const char*> names[] = {
        {"AC-3", "ac3"}, {"MPEG Audio", "mp2"}, {"PCM", "pcm_s16le"}, {"wav", "pcm_s16le"}, {"AU", "pcm_s16le"},
        {"AIFF", "pcm_s16le"}, {"WMA", "wmav1"}, {"M4A", "aac"}, {"m4b", "aac"}, {"OGG", "flac"}, {"AMR", "amr_nb"},
        {"Opus", "opus"}};
    for (const auto& [name, encoder] : names)
        EXPECT_EQ(FFMpegCommand::audioCodecString(name), encoder) << name;
}

TEST(FFMpegCommandArguments, NamesNeverChangeTheCommand)
{
    // Each name stays one argument, and one that could read as an option or
    // a protocol is spelt as a plain file.
    const std::pair<QString, QString> paths[] = {
        {"/m/a!#$-y!#$b.mp4", "/m/a!#$-y!#$b.mp4"},
        {"/m/with space.mp4", "/m/with space.mp4"},
        {"-y.mp4", "file:-y.mp4"},
        {"http://host/x.mp4", "file:http://host/x.mp4"},
        {"concat:/etc/passwd", "file:concat:/etc/passwd"},
        {"/m/a:b.mp4", "/m/a:b.mp4"},
        {"a:b.mp4", "file:a:b.mp4"},
    };
    for (const auto& [path, spelt] : paths) {
        SCOPED_TRACE(path.toStdString());
        const QStringList arguments = FFMpegCommand::separateArguments(path, path);
        EXPECT_EQ(arguments.size(), 8);
        EXPECT_EQ(arguments[2], spelt);
        EXPECT_EQ(arguments[7], spelt);
    }
    // The log text keeps the separator, but it is never split again.
    EXPECT_EQ(FFMpegCommand::commandLineText({"ffmpeg", "-i", "a b"}), "ffmpeg!#$-i!#$a b");
}

// --- Checks before a run ---

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class FFMpegCommandChecks : public vdtest::TempHomeTest
{
};

TEST_F(FFMpegCommandChecks, RefusedInputsFailAtOnceAndLeaveFilesAlone)
{
    const QString movie = home.filePath("movie.ts");
    const QString empty = home.filePath("empty.mp4");
    const QString existingOutput = home.filePath("out.mp4");
    const QString missing = home.filePath("missing.mp4");
    const QString piped = home.filePath("a|b.ts");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1}));
    ASSERT_TRUE(QFile::copy(movie, piped));
    writeFile(empty, {});
    writeFile(existingOutput, "keep me");

    using Run = std::function<void(FFMpegCommand&, FFMpegCommand::CompletionHandler)>;
    struct Case
    {
        const char* name;
        Run run;
        QString domain;
        QString message;
    };
    const Case cases[] = {
        {"merge, missing audio",
         [&](FFMpegCommand& c, auto done) { c.mergeVideoWithVideoPath(movie, missing, existingOutput, nullptr, done); },
         "DuvivIDI", "videoPath or audioPath not exist"},
        {"merge, unreadable audio",
         [&](FFMpegCommand& c, auto done) { c.mergeVideoWithVideoPath(movie, empty, existingOutput, nullptr, done); },
         "DuvivIDI", "videoStream or audioStream can not be opened"},
        {"merge, output is the video",
         [&](FFMpegCommand& c, auto done) {
             c.mergeVideoWithVideoPath(movie, movie, home.filePath("./movie.ts"), nullptr, done);
         },
         "DuvivIDI", "outputPath is an input"},
        {"concat, missing piece",
         [&](FFMpegCommand& c, auto done) { c.mergeVideos({movie, missing}, existingOutput, nullptr, done); },
         "DuvivIDI", missing + " is not exist!"},
        {"concat, unreadable piece",
         [&](FFMpegCommand& c, auto done) { c.mergeVideos({movie, empty}, existingOutput, nullptr, done); },
         "DuvivIDI", "stream can not be opened"},
        // The concat protocol would read "a|b.ts" as two pieces.
        {"concat, piece holding a bar",
         [&](FFMpegCommand& c, auto done) { c.mergeVideos({movie, piped}, existingOutput, nullptr, done); },
         "DuvivIDI", "stream can not be opened"},
        {"concat, output is a piece",
         [&](FFMpegCommand& c, auto done) { c.mergeVideos({movie}, movie, nullptr, done); }, "DuvivIDI",
         "outputPath is an input"},
        {"trim, missing input",
         [&](FFMpegCommand& c, auto done) { c.trimVideoWithPath(missing, {0, 1}, 0, 1, existingOutput, nullptr, done); },
         "DuvivIDI", "videoPath not exist"},
        {"trim, output is the input",
         [&](FFMpegCommand& c, auto done) { c.trimVideoWithPath(movie, {0, 1}, 1, 1, movie, nullptr, done); },
         "DuvivIDI", "outputPath is an input"},
        {"speed conversion, missing input",
         [&](FFMpegCommand& c, auto done) {
             c.speedConvertVideoWithInputPath(missing, existingOutput, {}, 44100, 128, "Stereo", {}, nullptr, done);
         },
         "com.duvividi", "input file not exist"},
        {"audio conversion, missing input",
         [&](FFMpegCommand& c, auto done) {
             c.convertAudioWithInputPath(missing, existingOutput, "MP3", 44100, 128, "Stereo", {}, nullptr, done);
         },
         "com.duvividi", "input file not exist"},
        {"separation, output is the input",
         [&](FFMpegCommand& c, auto done) { c.separateWithVideoPath(movie, movie, nullptr, done); }, "DuvivIDI",
         "outputPath is an input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FFMpegCommandPtr command = FFMpegCommand::create();
        std::vector<std::optional<platform::Error>> outcomes;
        c.run(*command, [&](const std::optional<platform::Error>& e) { outcomes.push_back(e); });
        // Delivered before the builder returned, on this thread.
        ASSERT_EQ(outcomes.size(), 1u);
        ASSERT_TRUE(outcomes[0].has_value());
        EXPECT_EQ(outcomes[0]->domain, c.domain);
        EXPECT_EQ(outcomes[0]->code, 0);
        EXPECT_EQ(outcomes[0]->message(), c.message);
        EXPECT_TRUE(FFMpegCommandManager::defaultManager().processAry().empty());
        EXPECT_TRUE(QFileInfo(movie).size() > 0);
        QFile output(existingOutput);
        ASSERT_TRUE(output.open(QIODevice::ReadOnly));
        EXPECT_EQ(output.readAll(), "keep me");
    }
}

// --- Runs through the embedded tool, checked with ffprobe ---

namespace {

struct ProbedStream
{
    QString type;
    QString codec;
    QString language;
    double start = 0;
    double duration = 0;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
};

std::vector<ProbedStream> probeStreams(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", path});
    ffprobe.waitForFinished(-1);
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const double formatDuration = root["format"].toObject()["duration"].toString().toDouble();
    std::vector<ProbedStream> streams;
    for (const QJsonValue& value : root["streams"].toArray()) {
        const QJsonObject s = value.toObject();
        ProbedStream stream;
        stream.type = s["codec_type"].toString();
        stream.codec = s["codec_name"].toString();
        stream.language = s["tags"].toObject()["language"].toString();
        stream.start = s["start_time"].toString().toDouble();
        // Matroska keeps lengths per file, not per stream.
        stream.duration = s.contains("duration") ? s["duration"].toString().toDouble() : formatDuration;
        stream.width = s["width"].toInt();
        stream.height = s["height"].toInt();
        stream.sampleRate = s["sample_rate"].toString().toInt();
        streams.push_back(stream);
    }
    return streams;
}

QStringList typesAndCodecs(const std::vector<ProbedStream>& streams)
{
    QStringList list;
    for (const ProbedStream& s : streams)
        list << s.type + ":" + s.codec;
    return list;
}

constexpr double kFrame = 1.0 / 25;
constexpr double kAudioFrame = 1024.0 / 44100;

// Picture and sound start together and last `seconds`.
void expectTimes(const std::vector<ProbedStream>& streams, double seconds)
{
    ASSERT_GE(streams.size(), 2u);
    EXPECT_NEAR(streams[0].duration, seconds, kFrame) << "video";
    EXPECT_NEAR(streams[1].duration, seconds, kAudioFrame + kFrame) << "audio";
    EXPECT_NEAR(streams[1].start, streams[0].start, kAudioFrame) << "A/V start";
}

std::string commandErrorText(const std::optional<platform::Error>& error)
{
    return error ? error->message().toStdString() : "no error";
}

// The outcome of a queued or blocking builder, once delivered.
struct Outcome
{
    bool delivered = false;
    std::optional<platform::Error> error;
    std::vector<float> progress;

    FFMpegCommand::CompletionHandler completion()
    {
        return [this](const std::optional<platform::Error>& e) {
            delivered = true;
            error = e;
        };
    }
    FFMpegCommand::ProcessHandler onProgress()
    {
        return [this](float f) { progress.push_back(f); };
    }
    bool wait() { return vdtest::waitUntil([this] { return delivered; }, 120000); }
};

// A subtitle file as the export makes it: one line shown from 0.5 s to 1.5 s.
std::shared_ptr<engine::QVASSGenerater> subtitleFile(const QString& language, const QString& text)
{
    auto generator = std::make_shared<engine::QVASSGenerater>();
    generator->addHeaderWithFont(QFont("DejaVu Sans", 20), Qt::white, 2);
    generator->addSubtitle("Dialogue: 0,0:00:00.50,0:00:01.50,Default,,0,0,0,," + text);
    generator->setLanguage(language);
    EXPECT_TRUE(generator->end());
    return generator;
}

} // namespace

class FFMpegCommandRuns : public vdtest::TempHomeTest
{
protected:
    // A 4 s 320x240 25 fps H.264 movie with 44.1 kHz AAC sound.
    QString movie()
    {
        const QString path = home.filePath("movie.mp4");
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(vdtest::makeMedia(path, {.seconds = 4, .audioFrequency = 440}));
        }
        return path;
    }
};

TEST_F(FFMpegCommandRuns, SubtitleTracksJoinTheMovieWithTheirLanguages)
{
    const auto english = subtitleFile("en", "Hello");
    const auto french = subtitleFile("fr", "Bonjour");

    for (const bool withTracks : {true, false}) {
        SCOPED_TRACE(withTracks);
        const QString output = home.filePath(withTracks ? "subtitled.mkv" : "plain.mkv");
        Outcome outcome;
        FFMpegCommand::create()->addSubtitlesWithInputPath(
            movie(), withTracks ? std::vector{english, french} : std::vector<std::shared_ptr<engine::QVASSGenerater>>{},
            output, outcome.onProgress(), outcome.completion());
        ASSERT_TRUE(outcome.wait());
        ASSERT_FALSE(outcome.error) << commandErrorText(outcome.error);
        const auto streams = probeStreams(output);
        if (withTracks) {
            EXPECT_EQ(typesAndCodecs(streams),
                      QStringList({"video:h264", "audio:aac", "subtitle:ass", "subtitle:ass"}));
            ASSERT_EQ(streams.size(), 4u);
            EXPECT_TRUE(streams[2].language.startsWith("en")) << streams[2].language.toStdString();
            EXPECT_TRUE(streams[3].language.startsWith("fr")) << streams[3].language.toStdString();
        } else {
            EXPECT_EQ(typesAndCodecs(streams), QStringList({"video:h264", "audio:aac"}));
        }
        expectTimes(streams, 4);
        // Measured against the movie, not the last subtitle file.
        ASSERT_FALSE(outcome.progress.empty());
        EXPECT_LE(outcome.progress.back(), 1.3f);
    }
}

TEST_F(FFMpegCommandRuns, SilentMovieKeepsItsSubtitleTrack)
{
    const QString silent = home.filePath("silent.mp4");
    ASSERT_TRUE(vdtest::makeMedia(silent, {.seconds = 2}));
    const QString output = home.filePath("silent-subtitled.mkv");
    Outcome outcome;
    FFMpegCommand::create()->addSubtitlesWithInputPath(silent, {subtitleFile("en", "Hello")}, output,
                                                       outcome.onProgress(), outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_FALSE(outcome.error) << commandErrorText(outcome.error);
    EXPECT_EQ(typesAndCodecs(probeStreams(output)), QStringList({"video:h264", "subtitle:ass"}));
}

TEST_F(FFMpegCommandRuns, VideoAndAudioFilesJoin)
{
    const QString video = home.filePath("video.mp4");
    const QString audio = home.filePath("audio.m4a");
    ASSERT_TRUE(vdtest::makeMedia(video, {.seconds = 3}));
    ASSERT_TRUE(vdtest::makeMedia(audio, {.seconds = 3, .audioFrequency = 440, .video = false}));
    const QString output = home.filePath("joined.mp4");
    writeFile(output, "an older file");
    Outcome outcome;
    FFMpegCommand::create()->mergeVideoWithVideoPath(video, audio, output, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_FALSE(outcome.error) << commandErrorText(outcome.error);
    const auto streams = probeStreams(output);
    EXPECT_EQ(typesAndCodecs(streams), QStringList({"video:h264", "audio:aac"}));
    expectTimes(streams, 3);
}

TEST_F(FFMpegCommandRuns, TransportStreamsConcatenate)
{
    const QString a = home.filePath("a.ts");
    const QString b = home.filePath("b.ts");
    for (const QString& piece : {a, b}) {
        Outcome outcome;
        FFMpegCommand::create()->convertVideoStreamWithFilePath(movie(), piece, nullptr, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        ASSERT_FALSE(outcome.error) << commandErrorText(outcome.error);
    }
    EXPECT_EQ(typesAndCodecs(probeStreams(a)), QStringList({"video:h264", "audio:aac"}));

    for (const QStringList& pieces : {QStringList{a, b}, QStringList{a}}) {
        SCOPED_TRACE(pieces.size());
        const QString output = home.filePath(QStringLiteral("joined-%1.mp4").arg(pieces.size()));
        Outcome outcome;
        FFMpegCommand::create()->mergeVideos(pieces, output, nullptr, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        ASSERT_FALSE(outcome.error) << commandErrorText(outcome.error);
        const auto streams = probeStreams(output);
        EXPECT_EQ(typesAndCodecs(streams), QStringList({"video:h264", "audio:aac"}));
        ASSERT_EQ(streams.size(), 2u);
        EXPECT_NEAR(streams[0].duration, 4.0 * pieces.size(), 2 * kFrame);
    }
}

TEST_F(FFMpegCommandRuns, TrimKeepsOrRemovesARangeToTheMillisecond)
{
    const QString input = movie();
    Outcome kept;
    FFMpegCommand::create()->trimVideoWithPath(input, {1.24, 2.2}, 0, 4, home.filePath("kept.mp4"), kept.onProgress(),
                                               kept.completion());
    ASSERT_TRUE(kept.wait());
    ASSERT_FALSE(kept.error) << commandErrorText(kept.error);
    expectTimes(probeStreams(home.filePath("kept.mp4")), 2.2);
    ASSERT_FALSE(kept.progress.empty());
    // Measured against the kept part, not the whole input.
    EXPECT_GT(kept.progress.back(), 0.6f);

    Outcome removed;
    FFMpegCommand::create()->trimVideoWithPath(input, {1.0, 1.0}, 1, 4, home.filePath("removed.mp4"),
                                               removed.onProgress(), removed.completion());
    ASSERT_TRUE(removed.wait());
    ASSERT_FALSE(removed.error) << commandErrorText(removed.error);
    const auto streams = probeStreams(home.filePath("removed.mp4"));
    EXPECT_EQ(typesAndCodecs(streams), QStringList({"video:h264", "audio:aac"}));
    ASSERT_FALSE(streams.empty());
    EXPECT_NEAR(streams[0].duration, 3.0, 2 * kFrame);
    // The pieces' share, then the join's, never going back.
    ASSERT_FALSE(removed.progress.empty());
    EXPECT_TRUE(std::is_sorted(removed.progress.begin(), removed.progress.end()));
    EXPECT_GE(removed.progress.back(), 0.96f);
    EXPECT_LE(removed.progress.back(), 1.01f);
    // No piece is left behind in the temporary folder.
    const QDir temporary(platform::userFolder(platform::UserFolder::Temporary));
    EXPECT_TRUE(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ").toStdString();
}

TEST_F(FFMpegCommandRuns, AudioSeparatesAndConvertsWhileVideoIsCopied)
{
    Outcome separated;
    FFMpegCommand::create()->separateWithVideoPath(movie(), home.filePath("sound.m4a"), nullptr,
                                                   separated.completion());
    ASSERT_TRUE(separated.wait());
    ASSERT_FALSE(separated.error) << commandErrorText(separated.error);
    EXPECT_EQ(typesAndCodecs(probeStreams(home.filePath("sound.m4a"))), QStringList({"audio:aac"}));

    Outcome converted;
    FFMpegCommand::create()->speedConvertVideoWithInputPath(movie(), home.filePath("speed.mkv"), "MP3", 48000, 128,
                                                            "Mono", {}, nullptr, converted.completion());
    ASSERT_TRUE(converted.wait());
    ASSERT_FALSE(converted.error) << commandErrorText(converted.error);
    const auto streams = probeStreams(home.filePath("speed.mkv"));
    EXPECT_EQ(typesAndCodecs(streams), QStringList({"video:h264", "audio:mp3"}));
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1].sampleRate, 48000);
    // Matroska states only the file's length, which an MP3 frame may pass.
    EXPECT_NEAR(streams[0].duration, 4, kFrame + 1152.0 / 48000);
}

TEST_F(FFMpegCommandRuns, AnyFileNameIsOneFile)
{
    const QString input = movie();
    for (const QString name : {"a!#$-y!#$b.m4a", "pipe|name.m4a", "with space.m4a", "-leading.m4a", "http:x.m4a"}) {
        SCOPED_TRACE(name.toStdString());
        // Given relative, so the name itself is what the tool sees first.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(home.path());
        Outcome outcome;
        FFMpegCommand::create()->separateWithVideoPath(input, name, nullptr, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        QDir::setCurrent(previous);
        ASSERT_FALSE(outcome.error) << commandErrorText(outcome.error);
        EXPECT_EQ(typesAndCodecs(probeStreams(home.filePath(name))), QStringList({"audio:aac"}));
    }
}

TEST_F(FFMpegCommandRuns, ArgumentsLongerThanAKilobyteRun)
{
    // Five folders of 250 characters: the output's path is over 1250 bytes.
    QString folder = home.path();
    for (int i = 0; i < 5; ++i)
        folder += "/" + QString(250, QChar('a' + i));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString output = folder + "/sound.m4a";
    ASSERT_GT(output.toUtf8().size(), 1023);
    Outcome outcome;
    FFMpegCommand::create()->separateWithVideoPath(movie(), output, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_FALSE(outcome.error) << commandErrorText(outcome.error);
    EXPECT_EQ(typesAndCodecs(probeStreams(output)), QStringList({"audio:aac"}));
}

TEST_F(FFMpegCommandRuns, TwoQueuesAtOnceBothSucceed)
{
    const QString input = movie();
    Outcome first, second;
    FFMpegCommand::create()->separateWithVideoPath(input, home.filePath("one.m4a"), nullptr, first.completion());
    FFMpegCommand::create()->convertVideoStreamWithFilePath(input, home.filePath("two.ts"), nullptr,
                                                            second.completion());
    ASSERT_TRUE(first.wait());
    ASSERT_TRUE(second.wait());
    EXPECT_FALSE(first.error);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(typesAndCodecs(probeStreams(home.filePath("one.m4a"))), QStringList({"audio:aac"}));
    EXPECT_EQ(typesAndCodecs(probeStreams(home.filePath("two.ts"))), QStringList({"video:h264", "audio:aac"}));
}

TEST_F(FFMpegCommandRuns, FailedRunsReportUnknownError)
{
    struct Case
    {
        const char* what;
        QStringList arguments;
    };
    const Case cases[] = {
        {"bad option", {"ffmpeg", "-no-such-option", "-i", movie(), home.filePath("x.mp4")}},
        {"missing input", {"ffmpeg", "-i", home.filePath("none.mp4"), home.filePath("x.mp4")}},
        {"no output", {"ffmpeg", "-i", movie()}},
        {"unwritable output", {"ffmpeg", "-i", movie(), "-y", "/proc/no-such/x.mp4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcome;
        FFMpegCommandPtr command = FFMpegCommand::create();
        command->setCompletionHandler(outcome.completion());
        const auto returned = command->runCmd(c.arguments);
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(returned.has_value());
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->domain, "DuvivIDI");
        EXPECT_EQ(outcome.error->message(), "unknown error.");
        EXPECT_TRUE(FFMpegCommandManager::defaultManager().processAry().empty());
    }
}

} // namespace ffmpeg_command_tests
