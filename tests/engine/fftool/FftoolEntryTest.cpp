#include "engine/fftool/cmdutils.h"
#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_opt.h"

#include "tests/engine/fftool/FftoolArguments.h"
#include "tests/engine/fftool/FftoolLogCapture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// The host's side of the hooks for the test's length: what the tool reported
// for the test's tag. Reports for other tags are a fault of the tool.
class RecordedHooks
{
public:
    RecordedHooks()
    {
        current = this;
        fftool_set_hooks({&duration, &progress, &exit});
    }
    ~RecordedHooks()
    {
        fftool_set_hooks({});
        current = nullptr;
    }
    RecordedHooks(const RecordedHooks&) = delete;
    RecordedHooks& operator=(const RecordedHooks&) = delete;

    static constexpr const char* kTag = "entry-test";

    std::vector<int64_t> durations;
    int statusLines = 0;
    int exits = 0;
    int foreignTags = 0;

private:
    static bool ours(const char* tag)
    {
        const bool match = tag && std::strcmp(tag, kTag) == 0;
        if (!match)
            ++current->foreignTags;
        return match;
    }
    static void duration(int64_t microseconds, const char* tag)
    {
        if (ours(tag))
            current->durations.push_back(microseconds);
    }
    static void progress(const char* line, const char* tag)
    {
        if (ours(tag) && line && std::strstr(line, "time="))
            ++current->statusLines;
    }
    static void exit() { ++current->exits; }

    static inline RecordedHooks* current = nullptr;
};

// A container duration of one second, as a clip of one second reports it.
bool isAboutOneSecond(int64_t microseconds)
{
    return microseconds >= 1'000'000 && microseconds < 2'000'000;
}

// "codec_type:codec_name" of every stream, per ffprobe.
QStringList probeStreams(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of", "csv=p=0", path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    QStringList streams;
    for (const QString& row : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = row.trimmed().split(',');
        if (fields.size() == 2)
            streams << fields[1] + ":" + fields[0];
    }
    return streams;
}

bool runTablesEmpty()
{
    const FftoolRunTables& run = fftool_run();
    return run.inputFiles.empty() && run.inputStreams.empty() && run.outputFiles.empty() &&
           run.outputStreams.empty() && run.filterGraphs.empty();
}

// A run on a thread of its own, held at its first opened input until the
// test lets it go: what the test does meanwhile happens while the run is
// active.
class HeldRun
{
public:
    explicit HeldRun(std::vector<std::string> arguments)
    {
        s_current = this;
        fftool_set_hooks({&HeldRun::hold, nullptr, nullptr});
        m_thread = std::thread([this, arguments = std::move(arguments)] { m_status = vdtest::runFftool(arguments); });
    }
    ~HeldRun()
    {
        release();
        if (m_thread.joinable())
            m_thread.join();
        fftool_set_hooks({});
        s_current = nullptr;
    }
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;

    // False when the run ended without opening an input.
    bool waitUntilHeld() { return m_held.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready; }
    // Lets the run go on and waits for its status.
    int finish()
    {
        release();
        m_thread.join();
        return m_status;
    }

private:
    static void hold(int64_t, const char*)
    {
        HeldRun* run = s_current;
        if (!run || run->m_wasHeld)
            return;
        run->m_wasHeld = true;
        run->m_held.set_value();
        run->m_released.get_future().wait();
    }
    void release()
    {
        if (!m_releasedSet) {
            m_releasedSet = true;
            m_released.set_value();
        }
    }

    static inline HeldRun* s_current = nullptr;
    std::promise<void> m_held;
    std::promise<void> m_released;
    bool m_wasHeld = false;
    bool m_releasedSet = false;
    std::thread m_thread;
    int m_status = -1;
};

// What the run's report files hold, one after another.
QByteArray reportsText()
{
    QByteArray all;
    const QDir folder(QString::fromStdString(fftool_report_folder()));
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// Each case in its own home: a run may write report files into the log folder.
class FftoolEntry : public vdtest::TempHomeTest
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        vdtest::MediaSpec clip;
        clip.seconds = 1.0;
        clip.width = 160;
        clip.height = 120;
        clip.audioFrequency = 440;
        ASSERT_TRUE(vdtest::makeMedia(qpath("clip.mp4"), clip));
        vdtest::MediaSpec longer = clip;
        longer.seconds = 3.0;
        ASSERT_TRUE(vdtest::makeMedia(qpath("long.mp4"), longer));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static std::string path(const char* name) { return folder->filePath(name).toStdString(); }
    static QString qpath(const char* name) { return folder->filePath(name); }

    void TearDown() override { EXPECT_TRUE(runTablesEmpty()); }

    static QTemporaryDir* folder;
};

QTemporaryDir* FftoolEntry::folder = nullptr;

} // namespace

TEST_F(FftoolEntry, NoFilesPrintsUsageAndFailsWithoutInputReports)
{
    vdtest::FftoolLogCapture log;
    RecordedHooks hooks;
    EXPECT_EQ(vdtest::runFftool({"ffmpeg"}, RecordedHooks::kTag), 1);
    EXPECT_TRUE(log.contains("Use -h to get full help or, even better, run 'man ffmpeg'\n"));
    EXPECT_FALSE(log.contains("Conversion failed!"));
    EXPECT_TRUE(hooks.durations.empty());
    EXPECT_EQ(hooks.statusLines, 0);
    EXPECT_EQ(hooks.exits, 1);
    // Not even a program name: refused before any layer reads it.
    EXPECT_EQ(vdtest::runFftool({}, RecordedHooks::kTag), 1);
    EXPECT_TRUE(hooks.durations.empty());
    EXPECT_EQ(hooks.exits, 1);
}

TEST_F(FftoolEntry, InputWithoutOutputReportsItsDurationThenFails)
{
    vdtest::FftoolLogCapture log;
    RecordedHooks hooks;
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", path("clip.mp4")}, RecordedHooks::kTag), 1);
    EXPECT_TRUE(log.contains("At least one output file must be specified\n"));
    ASSERT_EQ(hooks.durations.size(), 1u);
    EXPECT_TRUE(isAboutOneSecond(hooks.durations[0])) << hooks.durations[0];
    EXPECT_EQ(hooks.statusLines, 0);
    EXPECT_EQ(hooks.foreignTags, 0);
}

TEST_F(FftoolEntry, UnopenableInputEndsTheRunBeforeLaterInputs)
{
    vdtest::FftoolLogCapture log;
    RecordedHooks hooks;
    const std::string output = path("never.mkv");
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", path("clip.mp4"), "-i", path("missing.mp4"), "-i", path("long.mp4"), output},
                      RecordedHooks::kTag),
              1);
    EXPECT_TRUE(log.contains(path("missing.mp4") + ": No such file or directory"));
    // The three-second input after the failing one was never opened.
    ASSERT_EQ(hooks.durations.size(), 1u);
    EXPECT_TRUE(isAboutOneSecond(hooks.durations[0])) << hooks.durations[0];
    EXPECT_EQ(hooks.statusLines, 0);
    EXPECT_EQ(hooks.exits, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
}

TEST_F(FftoolEntry, TranscodeSucceedsAndReportsProgress)
{
    vdtest::FftoolLogCapture log;
    RecordedHooks hooks;
    const QString output = qpath("plain.mkv");
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", path("clip.mp4"), "-c:v", "mpeg4", "-c:a", "aac", output.toStdString()},
                      RecordedHooks::kTag),
              0);
    EXPECT_EQ(probeStreams(output), (QStringList{"video:mpeg4", "audio:aac"}));
    EXPECT_GT(hooks.statusLines, 0);
    ASSERT_EQ(hooks.durations.size(), 1u);
    EXPECT_TRUE(isAboutOneSecond(hooks.durations[0])) << hooks.durations[0];
    EXPECT_EQ(hooks.exits, 0);
    EXPECT_EQ(hooks.foreignTags, 0);
    EXPECT_FALSE(log.contains("Conversion failed!"));
    // The last status line ends with a line feed and names the last frame.
    EXPECT_TRUE(log.contains("Lsize="));
}

TEST_F(FftoolEntry, FatalErrorsEndTheCommandNotTheProcess)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::string clip = path("clip.mp4");
    const std::string out = path("fatal.mkv");
    const Case cases[] = {
        {"unknown option", {"ffmpeg", "-i", clip, "-no_such_option", "1", out}, "no_such_option"},
        {"missing argument", {"ffmpeg", "-i", clip, out, "-t"}, "-t"},
        {"mapped stream absent", {"ffmpeg", "-i", clip, "-map", "0:7", out}, "0:7"},
        {"format option no demuxer takes", {"ffmpeg", "-movflags", "faststart", "-i", clip, out},
         "Option movflags not found.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdtest::FftoolLogCapture log;
        EXPECT_EQ(vdtest::runFftool(c.arguments), 1);
        EXPECT_TRUE(log.contains(c.message)) << log.all();
        EXPECT_TRUE(runTablesEmpty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    }
    // The process goes on with a clean run afterwards.
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip, "-c:v", "mpeg4", "-an", path("after-fatal.mkv")}), 0);
}

TEST_F(FftoolEntry, NoRunChangesTheNextOne)
{
    const std::string clip = path("clip.mp4");
    const std::string output = path("kept.mkv");
    const int level = av_log_get_level();
    ASSERT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip, "-c:v", "mpeg4", "-an", output}), 0);

    // "-y" overwrites in its own run only.
    ASSERT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-i", clip, "-c:v", "mpeg4", "-an", output}), 0);
    {
        vdtest::FftoolLogCapture log;
        EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip, "-c:v", "mpeg4", "-an", output}), 1);
        EXPECT_TRUE(log.contains("File '" + output + "' already exists. Exiting.\n"));
    }

    // "-d" silences its own run; the next run logs again.
    {
        vdtest::FftoolLogCapture log;
        EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-d", "-i", clip}), 1);
        EXPECT_FALSE(log.contains("At least one output file must be specified"));
        EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip}), 1);
        EXPECT_TRUE(log.contains("At least one output file must be specified"));
    }

    // "-version" prints through the listing output for its run only, and ends
    // it as a success.
    {
        vdtest::FftoolLogCapture log;
        EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-version"}), 0);
        log.clear();
        EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip}), 1);
        EXPECT_TRUE(log.contains("At least one output file must be specified"));
    }

    // "-loglevel" and "-nostats" last for their run.
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-loglevel", "quiet", "-nostats", "-y", "-i", clip, "-c:v", "mpeg4", "-an", output}),
              0);
    EXPECT_EQ(av_log_get_level(), level);
    EXPECT_EQ(fftool_options().stats, -1);
}

// A run's log settings ("-d", "-loglevel", "-report") are the run's own: the
// process's log level stays as it is, and what the rest of the program logs
// meanwhile reaches the program's log as it would without the run, never the
// run's report.
TEST_F(FftoolEntry, ARunsLogSettingsNeitherSilenceNorFloodTheRestOfTheProgram)
{
    struct Case
    {
        std::vector<std::string> settings;
        const char* runLine;  // a line of the run's
        bool heard;           // whether the program's log gets it
        bool reported;        // whether a report file gets it
    };
    const Case cases[] = {
        {{"-d"}, "Stream mapping:", false, false},
        {{"-loglevel", "debug"}, "Successfully opened the file.", true, false},
        {{"-report"}, "Successfully opened the file.", false, true},
        {{"-report"}, "Stream mapping:", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.front() + " " + c.runLine);
        QDir(QString::fromStdString(fftool_report_folder())).removeRecursively();
        vdtest::FftoolLogCapture log(AV_LOG_INFO);
        std::vector<std::string> arguments{"ffmpeg"};
        arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
        const std::vector<std::string> rest{"-y", "-i", path("clip.mp4"), "-c:v", "mpeg4", "-an", path("out.mkv")};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        HeldRun run(arguments);
        ASSERT_TRUE(run.waitUntilHeld());

        EXPECT_EQ(av_log_get_level(), AV_LOG_INFO);
        av_log(nullptr, AV_LOG_INFO, "another part speaks\n");
        av_log(nullptr, AV_LOG_DEBUG, "another part whispers\n");
        EXPECT_EQ(run.finish(), 0);

        EXPECT_EQ(av_log_get_level(), AV_LOG_INFO);
        av_log(nullptr, AV_LOG_INFO, "a later line\n");
        av_log(nullptr, AV_LOG_DEBUG, "a later whisper\n");
        EXPECT_TRUE(log.contains("another part speaks\n")) << log.all();
        EXPECT_TRUE(log.contains("a later line\n"));
        EXPECT_FALSE(log.contains("whisper")) << log.all();
        EXPECT_EQ(log.contains(c.runLine), c.heard) << log.all();

        const QByteArray reported = reportsText();
        EXPECT_EQ(reported.contains(c.runLine), c.reported) << reported.toStdString();
        EXPECT_FALSE(reported.contains("another part")) << reported.toStdString();
        EXPECT_FALSE(reported.contains("a later"));
    }
}

TEST_F(FftoolEntry, CommandsFromTwoThreadsBothSucceed)
{
    const std::string clip = path("clip.mp4");
    int statuses[2] = {-1, -1};
    std::thread first([&] { statuses[0] = vdtest::runFftool({"ffmpeg", "-y", "-i", clip, "-c:v", "mpeg4", "-an", path("t0.mkv")}); });
    std::thread second([&] { statuses[1] = vdtest::runFftool({"ffmpeg", "-y", "-i", clip, "-vn", "-c:a", "aac", path("t1.mka")}); });
    first.join();
    second.join();
    EXPECT_EQ(statuses[0], 0);
    EXPECT_EQ(statuses[1], 0);
    EXPECT_EQ(probeStreams(qpath("t0.mkv")), QStringList{"video:mpeg4"});
    EXPECT_EQ(probeStreams(qpath("t1.mka")), QStringList{"audio:aac"});
}

TEST_F(FftoolEntry, HardwareDecodingFallsBackOrRefuses)
{
    const std::string clip = path("clip.mp4");
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-hwaccel", "auto", "-i", clip, "-c:v", "mpeg4", "-an", path("auto.mkv")}), 0);

    // Refused before any output exists, rather than decoded in software or
    // written as sound alone.
    for (const bool withSound : {false, true}) {
        SCOPED_TRACE(withSound ? "with sound" : "without sound");
        std::vector<std::string> command{"ffmpeg", "-y", "-hwaccel", "videotoolbox", "-i", clip, "-c:v", "mpeg4"};
        if (!withSound)
            command.push_back("-an");
        command.push_back(path("videotoolbox.mkv"));
        vdtest::FftoolLogCapture log;
        EXPECT_EQ(vdtest::runFftool(command), 1);
        EXPECT_TRUE(log.contains("videotoolbox hwaccel requested for input stream #0:0, but cannot be initialized.\n"));
        EXPECT_FALSE(QFile::exists(qpath("videotoolbox.mkv")));
    }
}

TEST(FftoolLayoutGuess, GuessesOnlyWithinTheLimit)
{
    struct Case
    {
        const char* name;
        int channels;
        bool hasLayout;
        int limit;
        int expected;
        const char* layout; // afterwards; empty: none
    };
    const Case cases[] = {
        {"stereo guessed", 2, false, INT32_MAX, 1, "stereo"},
        {"5.1 guessed", 6, false, 6, 1, "5.1"},
        {"over the limit", 2, false, 1, 0, ""},
        {"no default for 23 channels", 23, false, INT32_MAX, 0, ""},
        {"kept when present", 1, true, 0, 1, "mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdtest::FftoolLogCapture log;
        FftoolInputStream ist;
        ist.fileIndex = 0;
        ist.guessLayoutMax = c.limit;
        ist.decCtx.reset(avcodec_alloc_context3(nullptr));
        if (c.hasLayout)
            av_channel_layout_default(&ist.decCtx->ch_layout, c.channels);
        else
            ist.decCtx->ch_layout = AVChannelLayout{AV_CHANNEL_ORDER_UNSPEC, c.channels, {0}, nullptr};
        EXPECT_EQ(fftool_guess_layout(&ist), c.expected);
        char name[64] = {};
        if (ist.decCtx->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_describe(&ist.decCtx->ch_layout, name, sizeof(name));
        EXPECT_STREQ(name, c.layout);
        EXPECT_EQ(log.contains("Guessed Channel Layout for  Input Stream #0.0 : "), c.expected && !c.hasLayout);
    }
}

TEST(FftoolOptionsLeft, UsedOptionsAreDroppedByExactName)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "probesize", "32", 0);
    av_dict_set(&options, "Threads", "2", AV_DICT_MATCH_CASE);
    av_dict_set(&options, "threads", "4", AV_DICT_MATCH_CASE);
    AVDictionary* used = nullptr;
    av_dict_set(&used, "threads", "4", 0);
    av_dict_set(&used, "absent", "1", 0);
    fftool_drop_used_options(&options, used);
    EXPECT_EQ(av_dict_count(options), 2);
    EXPECT_NE(av_dict_get(options, "Threads", nullptr, AV_DICT_MATCH_CASE), nullptr);
    EXPECT_EQ(av_dict_get(options, "threads", nullptr, AV_DICT_MATCH_CASE), nullptr);
    av_dict_free(&options);
    av_dict_free(&used);
}

TEST_F(FftoolEntry, DecodingErrorsAboveTheRateEndWithStatus69)
{
    // A sound file whose middle frames no longer decode.
    const QString good = qpath("tone.aac");
    QProcess make;
    make.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac", good});
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0);
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    for (qsizetype k = bytes.size() / 3; k < bytes.size() / 3 + 200; ++k)
        bytes[k] = char((uchar(bytes[k]) * 7 + 13) & 0xff);
    QFile bad(qpath("broken.aac"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(bytes);
    bad.close();

    const std::string input = bad.fileName().toStdString();
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-i", input, "-f", "null", "-"}), 0);
    vdtest::FftoolLogCapture log;
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-max_error_rate", "0", "-i", input, "-f", "null", "-"}), 69);
    // The error rate is the run's own: the next clean run succeeds.
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-max_error_rate", "0", "-i", path("clip.mp4"), "-f", "null", "-"}), 0);
}

TEST_F(FftoolEntry, LostOutputFailsTheRunButNotTheNext)
{
    // A device that refuses every write: the trailer cannot be written, so the
    // file is not usable and the run must not read as a success.
    vdtest::FftoolLogCapture log;
    EXPECT_NE(vdtest::runFftool({"ffmpeg", "-y", "-i", path("clip.mp4"), "-c:v", "mpeg4", "-an", "-f", "matroska",
                                 "/dev/full"}),
              0);
    EXPECT_TRUE(log.contains("Conversion failed!\n"));
    log.clear();
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-i", path("clip.mp4"), "-c:v", "mpeg4", "-an", path("fine.mkv")}), 0);
    EXPECT_FALSE(log.contains("Conversion failed!"));
}

TEST_F(FftoolEntry, BenchmarkAndProgressOutputs)
{
    vdtest::FftoolLogCapture log;
    const QString progress = qpath("progress.txt");
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-benchmark", "-progress", progress.toStdString(), "-i",
                                 path("clip.mp4"), "-c:v", "mpeg4", "-an", path("bench.mkv")}),
              0);
    EXPECT_TRUE(log.contains("bench: utime="));
    EXPECT_TRUE(log.contains("bench: maxrss="));

    QFile block(progress);
    ASSERT_TRUE(block.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(block.readAll());
    EXPECT_TRUE(text.endsWith("progress=end\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("frame=25\n")) << text.toStdString();
    // The last frame of the one-second clip starts at 0.96 s.
    EXPECT_TRUE(text.contains("out_time_ms=960000\nout_time=00:00:00.960000\n")) << text.toStdString();
}

TEST_F(FftoolEntry, DuplicatedFramesAreCountedPerRun)
{
    vdtest::FftoolLogCapture log;
    // Doubling the frame rate duplicates every frame of the 25 fps clip.
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-i", path("clip.mp4"), "-vsync", "cfr", "-r", "50", "-c:v", "mpeg4", "-an",
                                 path("doubled.mkv")}),
              0);
    EXPECT_TRUE(log.contains(" dup=")) << log.all();
    log.clear();
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-y", "-i", path("clip.mp4"), "-c:v", "mpeg4", "-an", path("same.mkv")}), 0);
    EXPECT_TRUE(log.contains("Lsize=")) << log.all();
    EXPECT_FALSE(log.contains(" dup=")) << log.all();
}
