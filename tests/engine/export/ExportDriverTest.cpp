#include "ExportRequests.h"

#include "engine/export/ExportLoop.h"
#include "engine/export/ExportSubtitles.h"
#include "engine/export/QVExport.h"

#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "platform/gl/GLThread.h"

#include "tests/support/ForcedOpenGLPath.h"
#include "tests/support/OpenGLTests.h"
#include "tests/support/QtApp.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

// Kept apart from the other test files compiled in the same unit.
namespace export_driver_tests {

using engine::QVExport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<engine::QVProject> plainProject(QSizeF size, double seconds)
{
    auto project = engine::QVProject::create();
    project->setVideoSize(size.width(), size.height());
    project->setDuration(seconds);
    return project;
}

// An export whose reports and completions are collected; the progress comes
// from the export's own queue.
struct ObservedExport
{
    std::shared_ptr<QVExport> exporter;
    std::mutex mutex;
    std::vector<std::pair<float, float>> reports;
    std::vector<std::pair<bool, std::optional<platform::Error>>> completions;
    std::function<void(float)> onProgress;

    explicit ObservedExport(std::shared_ptr<engine::QVProject> project)
        : exporter(QVExport::initWithProject(std::move(project)))
    {
    }
    ~ObservedExport()
    {
        // Nothing may reach this object once it is gone.
        if (exporter && completionCount() > 0)
            vdtest::waitForMainQueue();
    }

    QVExport::ProgressHandler progress()
    {
        return [this](float value, float remaining) {
            {
                std::lock_guard lock(mutex);
                reports.emplace_back(value, remaining);
            }
            if (onProgress)
                onProgress(value);
        };
    }
    QVExport::CompletedHandler completion()
    {
        return [this](bool ok, const std::optional<platform::Error>& error) {
            std::lock_guard lock(mutex);
            completions.emplace_back(ok, error);
        };
    }
    std::size_t completionCount()
    {
        std::lock_guard lock(mutex);
        return completions.size();
    }
    bool waitForCompletion(int timeoutMs = 30000)
    {
        return vdtest::waitUntil([this] { return completionCount() > 0; }, timeoutMs);
    }
    void startMovie(const QString& path, QSizeF size, const QString& videoCodec = QStringLiteral("H264"),
                    const QString& audioCodec = QStringLiteral("AAC"), float fps = 10)
    {
        engine::ExportRequest request = exporttest::h264Movie(path, size, fps);
        request.videoCodec = videoCodec;
        request.audioCodec = audioCodec;
        exporter->exportWithPath(request, progress(), completion());
    }
    void startGif(const QString& path, QSizeF size, float fps = 10)
    {
        exporter->exportGifWithPath(path, size, fps, progress(), completion());
    }
};

// The files of a folder other than the ones named.
QStringList filesBesides(const QString& folder, const QStringList& expected = {})
{
    QStringList others;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!expected.contains(name))
            others << name;
    return others;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The delays (in hundredths of a second) of a GIF's frames, read from their
// graphic control blocks, and the loop count of its application block.
struct GifFacts
{
    std::vector<int> delays;
    std::optional<int> loopCount;
};

GifFacts gifFacts(const QByteArray& bytes)
{
    GifFacts facts;
    const auto byteAt = [&](qsizetype index) { return int(quint8(bytes.at(index))); };
    for (qsizetype at = bytes.indexOf("\x21\xF9\x04"); at >= 0 && at + 6 < bytes.size();
         at = bytes.indexOf("\x21\xF9\x04", at + 1))
        facts.delays.push_back(byteAt(at + 4) | (byteAt(at + 5) << 8));
    const qsizetype netscape = bytes.indexOf("NETSCAPE2.0");
    if (netscape >= 0 && netscape + 15 < bytes.size())
        facts.loopCount = byteAt(netscape + 13) | (byteAt(netscape + 14) << 8);
    return facts;
}

int probedFrameCount(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                           QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                           QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                                           QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(30000);
    bool ok = false;
    const int count = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? count : -1;
}


// ffprobe's entries of one stream kind ("v" or "a") of a file, as
// "key=value" lines per packet or per stream.
QStringList probeLines(const QString& path, const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments +
                                               QStringList{QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The presentation times of the packets of the first stream of a kind ("v"
// or "a"), in file order.
std::vector<double> packetTimes(const QString& path, const QString& kind)
{
    std::vector<double> times;
    for (const QString& line : probeLines(path, {QStringLiteral("-select_streams"), kind + QStringLiteral(":0"),
                                                 QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time")}))
        times.push_back(line.split(',').first().toDouble());
    std::sort(times.begin(), times.end());
    return times;
}

// The picture of a movie at a time, as ffmpeg decodes it.
QImage pictureAt(const QString& path, double seconds)
{
    const QString still = path + QStringLiteral(".png");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                            QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"), path,
                                            QStringLiteral("-frames:v"), QStringLiteral("1"), still});
    ffmpeg.waitForFinished(30000);
    const QImage image(still);
    QFile::remove(still);
    return image;
}

} // namespace

// --- Sizes ---

TEST(ExportDriverSize, FitsTheProjectIntoTheRequestedSizeForEachWriter)
{
    struct Case
    {
        const char* name;
        QSizeF project;
        QSizeF requested;
        bool customSize;
        bool transcoder;
        std::optional<QSizeF> expected;
    };
    const Case cases[] = {
        {"movie writer", {1920, 1080}, {854, 480}, true, false, QSizeF(854, 480)},
        {"transcoder pads to 32", {1920, 1080}, {854, 480}, true, true, QSizeF(864, 484)},
        {"no custom size keeps the request", {1920, 1080}, {352, 288}, false, true, QSizeF(352, 288)},
        {"tall project keeps its shape", {1080, 1920}, {1280, 720}, true, false, QSizeF(404, 720)},
        {"already a multiple of 32", {1920, 1080}, {1280, 720}, true, true, QSizeF(1280, 720)},
        {"project of one pixel", {1, 1080}, {854, 480}, true, false, std::nullopt},
        {"request of one pixel", {1920, 1080}, {854, 1}, true, false, std::nullopt},
        {"zero request", {1920, 1080}, {0, 0}, false, false, std::nullopt},
        {"NaN project", {kNaN, 1080}, {854, 480}, true, true, std::nullopt},
        {"infinite request", {1920, 1080}, {std::numeric_limits<double>::infinity(), 480}, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QSizeF> fitted = QVExport::fittedExportSize(c.project, c.requested, c.customSize, c.transcoder);
        ASSERT_EQ(fitted.has_value(), c.expected.has_value());
        if (fitted) {
            EXPECT_EQ(*fitted, *c.expected);
        }
    }
    // The transcoder's picture row of a padded width is the padded width.
    EXPECT_EQ(QVExport::lumaBytesPerRow(864), 864);
    EXPECT_EQ(QVExport::lumaBytesPerRow(854), 864);
}

TEST(ExportDriverSize, StartTakesTheCodecsSizeRule)
{
    // The size is settled before the writer opens, whatever the writer then
    // makes of it.
    QTemporaryDir folder;
    struct Case
    {
        const char* name;
        QString file;
        QString videoCodec;
        QString audioCodec;
        bool disableAutoSize;
        QSizeF expected;
    };
    const Case cases[] = {
        {"movie writer", "a.mp4", "H264", "AAC", false, {854, 480}},
        {"transcoder", "b.mkv", "H264", "AAC", false, {864, 484}},
        {"no sound goes to the transcoder", "c.mp4", "H264", QString(), false, {864, 484}},
        {"H263 exact", "d.3gp", "H263", "AAC", false, {854, 481}},
        {"disableAutoSize exact", "e.mkv", "H264", "AAC", true, {854, 481}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObservedExport observed(plainProject({1920, 1080}, 0.2));
        observed.exporter->setDisableAutoSize(c.disableAutoSize);
        observed.startMovie(folder.filePath(c.file), QSizeF(854, 481), c.videoCodec, c.audioCodec);
        EXPECT_EQ(observed.exporter->exportSize(), c.expected);
        ASSERT_TRUE(observed.waitForCompletion());
    }
}

TEST(ExportDriverSize, UnusableSizesFailAtOnceAndLeaveTheOldFile)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("kept.mp4"));
    const QByteArray old("the file that was there before");
    struct Case
    {
        const char* name;
        QSizeF project;
        QSizeF requested;
        bool gif;
    };
    const Case cases[] = {
        {"request of one pixel", {1920, 1080}, {1, 1}, false},
        {"request of zero", {1920, 1080}, {0, 480}, false},
        {"NaN request", {1920, 1080}, {kNaN, 480}, false},
        {"project of one pixel", {1, 1}, {854, 480}, false},
        {"GIF with a NaN project", {kNaN, 1080}, {320, 180}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        ObservedExport observed(plainProject(c.project, 1));
        if (c.gif)
            observed.startGif(output, c.requested);
        else
            observed.startMovie(output, c.requested);
        // Delivered before the start returns.
        ASSERT_EQ(observed.completionCount(), 1u);
        EXPECT_FALSE(observed.completions[0].first);
        ASSERT_TRUE(observed.completions[0].second.has_value());
        EXPECT_EQ(observed.completions[0].second->domain, QStringLiteral("duvividi"));
        EXPECT_EQ(observed.completions[0].second->code, 0);
        EXPECT_EQ(observed.completions[0].second->message(), QStringLiteral("Export size error"));
        EXPECT_EQ(readAll(output), old);
        EXPECT_EQ(filesBesides(folder.path(), {QStringLiteral("kept.mp4")}), QStringList());
        vdtest::spin(20);
        EXPECT_EQ(observed.completionCount(), 1u);
    }
}

// --- Steps ---

TEST(ExportDriverSteps, CountsStepsFromAnIntegerAndTimesThemExactly)
{
    EXPECT_EQ(engine::ExportLoop::stepCount(3600, 30), 108001);
    EXPECT_EQ(engine::ExportLoop::stepTime(108000, 30), 3600.0);
    EXPECT_EQ(engine::ExportLoop::stepTime(54321, 30), 54321.0 / 30.0);
    struct Case
    {
        double duration;
        double fps;
        std::int64_t steps;
    };
    const Case cases[] = {
        {2, 10, 21}, {0, 30, 1}, {0.1, 10, 2}, {0.7, 10, 8}, {1.0 / 3.0, 3, 2}, {0.999, 30, 30},
        {600, 29.97, 17983}, {1, 0, 0}, {1, -5, 0}, {kNaN, 30, 0}, {-1, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.fps);
        const std::int64_t steps = engine::ExportLoop::stepCount(c.duration, c.fps);
        EXPECT_EQ(steps, c.steps);
        if (steps > 0) {
            EXPECT_LE(engine::ExportLoop::stepTime(steps - 1, c.fps), c.duration);
            EXPECT_GT(engine::ExportLoop::stepTime(steps, c.fps), c.duration);
        }
    }
}

TEST(ExportDriverSteps, RangeIsTheProjectInWholeMillisecondsCutDown)
{
    for (const auto& [seconds, range] : {std::pair{1.23456, 1.234}, std::pair{2.9999, 2.999}, std::pair{0.0, 0.0}}) {
        const auto exporter = QVExport::initWithProject(plainProject({320, 180}, seconds));
        EXPECT_EQ(exporter->exportRange().first, 0.0);
        EXPECT_DOUBLE_EQ(exporter->exportRange().second, range) << seconds;
    }
}

TEST(ExportDriverSteps, TimeTextOfHoursMinutesAndSeconds)
{
    EXPECT_EQ(engine::ExportSubtitles::timeStringFromTime(0), QStringLiteral("0:00:0.00"));
    EXPECT_EQ(engine::ExportSubtitles::timeStringFromTime(4.5f), QStringLiteral("0:00:4.50"));
    EXPECT_EQ(engine::ExportSubtitles::timeStringFromTime(3725.25f), QStringLiteral("1:02:5.25"));
    EXPECT_EQ(engine::ExportSubtitles::timeStringFromTime(59.999f), QStringLiteral("0:00:60.00"));
}

// --- Catalogue ---

TEST(ExportDriverCatalogue, AnswersFromTheCatalogue)
{
    EXPECT_TRUE(QVExport::supportVideoFormats().contains(QStringLiteral("MP4")));
    EXPECT_TRUE(QVExport::isSupportAssSubtitleWithFile(QStringLiteral("/a/b.mkv")));
    EXPECT_FALSE(QVExport::isSupportAssSubtitleWithFile(QStringLiteral("/a/b.MKV")));
    EXPECT_FALSE(QVExport::isSupportAssSubtitleWithFile(QStringLiteral("/a/b.mp4")));

    // A small size asks for a lower rate than the format's default.
    const QVariantMap large = QVExport::defalutConfigurationInfoWithFormat(QStringLiteral("MP4"), QSizeF(1920, 1080));
    const QVariantMap small = QVExport::defalutConfigurationInfoWithFormat(QStringLiteral("MP4"), QSizeF(320, 180));
    const qint64 largeRate = large.value(QStringLiteral("EncodeInfoVideoBitRate")).toString().toLongLong();
    const qint64 smallRate = small.value(QStringLiteral("EncodeInfoVideoBitRate")).toString().toLongLong();
    EXPECT_GT(smallRate, 0);
    EXPECT_LT(smallRate, largeRate);
    EXPECT_EQ(small.value(QStringLiteral("EncodeInfoVideoCodec")),
              QVExport::defalutConfigurationInfoWithFormat(QStringLiteral("MP4")).value(QStringLiteral("EncodeInfoVideoCodec")));
}

// --- Audio-only exports ---

TEST(ExportDriverAudioOnly, AnAudioExtensionAsVideoCodecMakesASoundExport)
{
    QTemporaryDir folder;
    struct Case
    {
        QString file;
        QString videoCodec;
        QString audioCodec;
        double encoderDelay;
    };
    const Case cases[] = {
        {"a.mp3", "MP3", "MP3", 2 * 1152.0 / 44100},
        {"b.m4a", "m4a", "AAC", 0},
        {"c.wav", QString(), "Linear PCM", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ObservedExport observed(plainProject({1920, 1080}, 0.5));
        // An audio export does not look at the sizes.
        observed.startMovie(folder.filePath(c.file), QSizeF(kNaN, 0), c.videoCodec, c.audioCodec, 60);
        EXPECT_TRUE(observed.exporter->isOnlyAudio());
        EXPECT_EQ(observed.exporter->export_fps(), 25.0f);
        EXPECT_EQ(observed.exporter->exportSize(), QSizeF(1920, 1080));
        ASSERT_TRUE(observed.waitForCompletion());
        ASSERT_TRUE(observed.completions[0].first) << observed.completions[0].second->message().toStdString();
        const QString output = folder.filePath(c.file);
        EXPECT_TRUE(packetTimes(output, QStringLiteral("v")).empty());
        // The sound covers the project and runs on past it by less than a
        // block of the mix, plus the encoder's own delay.
        double soundEnd = 0;
        for (const QString& line : probeLines(output, {QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                                                       QStringLiteral("-show_entries"),
                                                       QStringLiteral("packet=pts_time,duration_time")})) {
            const QStringList fields = line.split(',');
            if (fields.size() >= 2)
                soundEnd = std::max(soundEnd, fields[0].toDouble() + fields[1].toDouble());
        }
        EXPECT_GE(soundEnd, 0.5);
        EXPECT_LE(soundEnd, 0.5 + 1024.0 / 44100 + c.encoderDelay);
    }
}

// --- Exports that run ---

class ExportDriverRun : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        if (GetParam())
            m_forced.emplace();
    }
    std::optional<vdtest::ForcedOpenGLPath> m_forced;
    QTemporaryDir m_folder;
};

TEST_P(ExportDriverRun, GifHoldsWholeFramesOfOneStepEachAndLoops)
{
    struct Case
    {
        double seconds;
        float fps;
        float maxTime;
        int frames;
    };
    const Case cases[] = {{1.0, 10, 0, 10}, {1.25, 8, 0, 10}, {2.0, 10, 0.5f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.fps << " limit " << c.maxTime);
        const QString output = m_folder.filePath(QStringLiteral("out.gif"));
        ObservedExport observed(plainProject({320, 180}, c.seconds));
        observed.exporter->setExportMaxTime(c.maxTime);
        observed.startGif(output, QSizeF(320, 180), c.fps);
        EXPECT_EQ(observed.exporter->isMetalPath(), !GetParam());
        ASSERT_TRUE(observed.waitForCompletion());
        ASSERT_TRUE(observed.completions[0].first) << observed.completions[0].second->message().toStdString();
        EXPECT_EQ(probedFrameCount(output), c.frames);
        const GifFacts facts = gifFacts(readAll(output));
        EXPECT_EQ(facts.delays, std::vector<int>(std::size_t(c.frames), int(std::lround(100 / c.fps))));
        EXPECT_EQ(facts.loopCount, 0);
        EXPECT_EQ(filesBesides(m_folder.path(), {QStringLiteral("out.gif")}), QStringList());
    }
}

TEST_P(ExportDriverRun, MovieHoldsOnePictureAStepFromZeroWithSoundToItsEnd)
{
    struct Case
    {
        const char* file;
        const char* audioCodec;
        int sampleRate;
        double containerDelay;
        // How long the writer shows the last picture.
        double lastPictureShows;
    };
    // Matroska moves the pictures later by the sound encoder's delay, as it
    // does for any AAC movie. The movie writer ends its picture track at the
    // last picture, the transcoder a step later.
    const Case cases[] = {{"m.mp4", "AAC", 44100, 0, 0}, {"m.mkv", "AAC", 44100, 1024.0 / 44100, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString output = m_folder.filePath(QString::fromLatin1(c.file));
        auto project = plainProject({320, 180}, 1);
        project->setBackgroundColor(QColor(200, 30, 40));
        ObservedExport observed(project);
        observed.exporter->exportWithPath({.path = output,
                                           .outputSize = QSizeF(320, 180),
                                           .fps = 10,
                                           .videoCodec = QStringLiteral("H264"),
                                           .videoBitRate = 1000,
                                           .audioCodec = QString::fromLatin1(c.audioCodec),
                                           .audioBitRate = 128,
                                           .sampleRate = c.sampleRate,
                                           .channel = QStringLiteral("Mono")},
                                          observed.progress(), observed.completion());
        ASSERT_TRUE(observed.waitForCompletion(60000));
        ASSERT_TRUE(observed.completions[0].first) << observed.completions[0].second->message().toStdString();
        EXPECT_EQ(filesBesides(m_folder.path(), {QString::fromLatin1(c.file)}), QStringList());

        const std::vector<double> pictures = packetTimes(output, QStringLiteral("v"));
        const std::vector<double> sound = packetTimes(output, QStringLiteral("a"));
        ASSERT_EQ(std::int64_t(pictures.size()), engine::ExportLoop::stepCount(1, 10));
        ASSERT_FALSE(sound.empty());
        EXPECT_NEAR(pictures.front(), 0.0, c.containerDelay + 1e-6);
        const double pictureEnd = pictures.back() - pictures.front() + c.lastPictureShows;
        const double audioFrame = 1024.0 / c.sampleRate;
        EXPECT_NEAR(sound.back() + audioFrame - c.containerDelay, pictureEnd, audioFrame);

        const QImage middle = pictureAt(output, 0.5);
        ASSERT_FALSE(middle.isNull());
        const QColor centre = middle.pixelColor(middle.width() / 2, middle.height() / 2);
        EXPECT_NEAR(centre.red(), 200, 12);
        EXPECT_NEAR(centre.green(), 30, 12);
        EXPECT_NEAR(centre.blue(), 40, 12);
        QFile::remove(output);
    }
}

TEST_P(ExportDriverRun, CancelInTheSoundTailCompletesOnceAndLeavesNoFile)
{
    const QString output = m_folder.filePath(QStringLiteral("tail.mp4"));
    ObservedExport observed(plainProject({320, 180}, 3));
    std::once_flag once;
    // Only the sound tail reports beyond the loop's share.
    observed.onProgress = [&](float progress) {
        if (progress > 0.851f)
            std::call_once(once, [&] { observed.exporter->cancel(); });
    };
    observed.startMovie(output, QSizeF(320, 180));
    ASSERT_TRUE(observed.waitForCompletion(60000));
    vdtest::spin(300);
    vdtest::waitForMainQueue();
    ASSERT_EQ(observed.completionCount(), 1u);
    EXPECT_FALSE(observed.completions[0].first);
    ASSERT_TRUE(observed.completions[0].second.has_value());
    EXPECT_EQ(observed.completions[0].second->message(), QStringLiteral("stop export"));
    {
        std::lock_guard lock(observed.mutex);
        EXPECT_GT(observed.reports.back().first, 0.85f);
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return filesBesides(m_folder.path()).isEmpty(); }, 5000))
        << filesBesides(m_folder.path()).join(' ').toStdString();
}

TEST_P(ExportDriverRun, ProgressRisesToTheLoopShareStartingWithNoEstimate)
{
    ObservedExport observed(plainProject({320, 180}, 1));
    observed.startGif(m_folder.filePath(QStringLiteral("p.gif")), QSizeF(320, 180), 10);
    ASSERT_TRUE(observed.waitForCompletion());
    ASSERT_TRUE(observed.completions[0].first);
    std::lock_guard lock(observed.mutex);
    ASSERT_EQ(observed.reports.size(), 11u); // one per step
    EXPECT_EQ(observed.reports.front().second, 0.0f);
    for (std::size_t index = 1; index < observed.reports.size(); ++index) {
        EXPECT_GE(observed.reports[index].first, observed.reports[index - 1].first);
        EXPECT_GE(observed.reports[index].second, 0.0f);
    }
    EXPECT_NEAR(observed.reports.back().first, 0.85f, 1e-6);
}

TEST_P(ExportDriverRun, CancelInTheLoopCompletesOnceAndLeavesNoFile)
{
    for (const QString& name : {QStringLiteral("c.gif"), QStringLiteral("c.mp4"), QStringLiteral("c.mkv")}) {
        SCOPED_TRACE(name.toStdString());
        const QString output = m_folder.filePath(name);
        ObservedExport observed(plainProject({320, 180}, 30));
        std::once_flag once;
        observed.onProgress = [&](float) { std::call_once(once, [&] { observed.exporter->cancel(); }); };
        if (name.endsWith(QStringLiteral("gif")))
            observed.startGif(output, QSizeF(320, 180), 10);
        else
            observed.startMovie(output, QSizeF(320, 180));
        ASSERT_TRUE(observed.waitForCompletion());
        // Give a second completion every chance to come.
        vdtest::spin(300);
        vdtest::waitForMainQueue();
        ASSERT_EQ(observed.completionCount(), 1u);
        EXPECT_FALSE(observed.completions[0].first);
        ASSERT_TRUE(observed.completions[0].second.has_value());
        EXPECT_EQ(observed.completions[0].second->domain, QStringLiteral("com.corvantis.DuvivIdi"));
        EXPECT_EQ(observed.completions[0].second->message(), QStringLiteral("stop export"));
        EXPECT_TRUE(vdtest::waitUntil([&] { return filesBesides(m_folder.path()).isEmpty(); }, 5000))
            << filesBesides(m_folder.path()).join(' ').toStdString();
        EXPECT_FALSE(engine::QVVideoGeneral::defaultGeneral().isGPUProcessing());
    }
}

TEST_P(ExportDriverRun, MissingOutputFolderIsAnErrorWithoutAFile)
{
    const QString output = m_folder.filePath(QStringLiteral("gone/out.mp4"));
    for (bool gif : {false, true}) {
        ObservedExport observed(plainProject({320, 180}, 1));
        if (gif)
            observed.startGif(output, QSizeF(320, 180));
        else
            observed.startMovie(output, QSizeF(320, 180));
        ASSERT_TRUE(observed.waitForCompletion(5000));
        EXPECT_FALSE(observed.completions[0].first);
        EXPECT_TRUE(observed.completions[0].second.has_value());
        EXPECT_FALSE(engine::QVVideoGeneral::defaultGeneral().isGPUProcessing());
    }
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_P(ExportDriverRun, ASecondStartOfTheSameExporterIsRefusedAndTheFirstGoesOn)
{
    const QString output = m_folder.filePath(QStringLiteral("once.gif"));
    ObservedExport observed(plainProject({320, 180}, 1));
    observed.startGif(output, QSizeF(320, 180), 10);
    std::optional<std::pair<bool, std::optional<platform::Error>>> refused;
    observed.exporter->exportWithPath(exporttest::h264Movie(m_folder.filePath(QStringLiteral("twice.mp4")), {320, 180}),
                                      {},
                                      [&](bool ok, const std::optional<platform::Error>& error) { refused.emplace(ok, error); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->first);
    EXPECT_TRUE(refused->second.has_value());

    ASSERT_TRUE(observed.waitForCompletion());
    EXPECT_TRUE(observed.completions[0].first);
    EXPECT_EQ(probedFrameCount(output), 10);
    EXPECT_EQ(filesBesides(m_folder.path(), {QStringLiteral("once.gif")}), QStringList());
}

INSTANTIATE_TEST_SUITE_P(ExportDriver, ExportDriverRun, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "OpenGL" : "Compute"; });

TEST(ExportDriverOpenGL, SecondExportFailsAtOnceWhileOneRuns)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath forced;
    QTemporaryDir folder;
    ObservedExport running(plainProject({320, 180}, 60));
    running.startMovie(folder.filePath(QStringLiteral("first.mp4")), QSizeF(320, 180));
    ASSERT_EQ(running.completionCount(), 0u);

    ObservedExport second(plainProject({320, 180}, 1));
    second.startGif(folder.filePath(QStringLiteral("second.gif")), QSizeF(320, 180));
    ASSERT_EQ(second.completionCount(), 1u);
    EXPECT_FALSE(second.completions[0].first);
    ASSERT_TRUE(second.completions[0].second.has_value());
    EXPECT_EQ(second.completions[0].second->domain, QStringLiteral("com.corvantis.DuvivIDI"));
    EXPECT_EQ(second.completions[0].second->code, 1000);
    EXPECT_EQ(second.completions[0].second->message(), QStringLiteral("GPUImage Processing."));
    // The refused export took nothing from the running one.
    EXPECT_TRUE(engine::QVVideoGeneral::defaultGeneral().isGPUProcessing());
    EXPECT_EQ(running.completionCount(), 0u);

    running.exporter->cancel();
    ASSERT_EQ(running.completionCount(), 1u);
    EXPECT_FALSE(engine::QVVideoGeneral::defaultGeneral().isGPUProcessing());
    EXPECT_TRUE(vdtest::waitUntil([&] { return filesBesides(folder.path()).isEmpty(); }, 10000));
}

} // namespace export_driver_tests
