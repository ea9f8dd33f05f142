#include "ExportRequests.h"

#include "engine/export/ExportCompletion.h"
#include "engine/export/ExportComputeComposer.h"
#include "engine/export/ExportLoop.h"
#include "engine/export/ExportOpenGLComposer.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportSubtitles.h"
#include "engine/export/QVExport.h"

#include "engine/decode/QVPlayerItem.h"
#include "engine/export/FFMpegCommand.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVDrawObject.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/model/QVASSGenerater.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/model/ZTSubtitle.h"
#include "engine/model/ZTSubtitleItem.h"

#include "platform/foundation/UserFolders.h"
#include "platform/metal/CommandBuffer.h"
#include "platform/metal/CommandEncoders.h"
#include "platform/metal/Device.h"

#include "platform/gl/GLThread.h"

#include "tests/support/ForcedOpenGLPath.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/OpenGLTests.h"
#include "tests/support/PlayerChecks.h"
#include "tests/support/QtApp.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

namespace export_subtitles_test {

using engine::ExportSubtitles;
using engine::QVExport;

std::shared_ptr<engine::ZTSubtitleItem> line(double start, double end, const QString& text,
                                             const QString& subText = {})
{
    auto item = std::make_shared<engine::ZTSubtitleItem>();
    item->setStart(start);
    item->setEnd(end);
    item->setText(text);
    item->setSubText(subText);
    return item;
}

// A project of `size` whose own subtitle shows `items` in a large white font.
std::shared_ptr<engine::QVProject>
projectWithSubtitle(QList<engine::ZTSubtitleItemPtr> items,
                    std::int32_t alignment = engine::QVProjectSubtitle::Bottom, QSizeF size = {320, 240})
{
    auto project = engine::QVProject::create();
    project->setVideoSize(size.width(), size.height());
    project->setDuration(20);
    auto document = std::make_shared<engine::ZTSubtitle>();
    document->setItems(std::move(items));
    auto subtitle = std::make_shared<engine::QVProjectSubtitle>();
    subtitle->setModel(document);
    subtitle->setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
    subtitle->setColor(Qt::white);
    subtitle->setAlpha(1);
    subtitle->setAlignmentType(alignment);
    project->setSubtitle(subtitle);
    return project;
}

// The subtitles of an export of `project` at `size` to `output`, whose
// movie is written to `movie`, with what the loop would have around them:
// the OpenGL path's overlay layer to burn lines into, and the loop that
// delivers the finished file.
struct SubtitleRig
{
    SubtitleRig(const std::shared_ptr<engine::QVProject>& project, QSizeF size, const QString& output,
                const QString& movie, double rangeStart = 0, double rangeDuration = -1)
        : settings(std::make_shared<engine::ExportSettings>())
    {
        settings->project = project;
        settings->exportSize = size;
        settings->fps = 10;
        settings->rangeStart = rangeStart;
        settings->rangeDuration = rangeDuration >= 0 ? rangeDuration : project->duration();
        settings->outputPath = output;
        settings->videoPath = movie;
        subtitles = std::make_shared<ExportSubtitles>(settings);
        context = std::make_unique<engine::ExportOpenGLComposer>(settings, states, nullptr);
        loop = std::make_shared<engine::ExportLoop>(settings, completion, nullptr);
    }

    // Burns the line at `time` into a fresh overlay layer and returns it.
    QImage burnt(QSizeF baseScale, float time)
    {
        context->beginStep(time);
        subtitles->generateSubtitleWithBaseScale(baseScale, time, *context);
        return context->annotationContext();
    }

    std::shared_ptr<engine::ExportSettings> settings;
    std::shared_ptr<ExportSubtitles> subtitles;
    engine::ExportSourceStates states;
    std::unique_ptr<engine::ExportOpenGLComposer> context;
    std::shared_ptr<engine::ExportCompletion> completion = std::make_shared<engine::ExportCompletion>();
    std::shared_ptr<engine::ExportLoop> loop;
};

struct ProbedStream
{
    QString type;
    QString codec;
    QString language;
};

std::vector<ProbedStream> probeStreams(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path});
    ffprobe.waitForFinished(60000);
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    std::vector<ProbedStream> streams;
    for (const QJsonValue& value : root["streams"].toArray()) {
        const QJsonObject s = value.toObject();
        streams.push_back({s["codec_type"].toString(), s["codec_name"].toString(),
                           s["tags"].toObject()["language"].toString()});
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

// The dialogue lines of a file's subtitle stream, as ffmpeg reads them back.
QString subtitleStreamText(const QString& path, int stream)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-i", path, "-map", QStringLiteral("0:s:%1").arg(stream), "-f", "ass", "-"});
    ffmpeg.waitForFinished(60000);
    return QString::fromUtf8(ffmpeg.readAllStandardOutput());
}

QStringList assFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.ass")}, QDir::Files);
}

// The rows (top-down) holding drawn pixels, or nullopt for an empty picture.
std::optional<std::pair<int, int>> drawnRows(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > 128 && qRed(row[x]) > 128) {
                rows = rows ? std::pair(rows->first, y) : std::pair(y, y);
                break;
            }
        }
    }
    return rows;
}

// One completion as the exporter delivers it.
struct Completion
{
    int count = 0;
    bool success = false;
    std::optional<platform::Error> error;
    std::vector<float> progress;

    void attach(engine::ExportCompletion& completion)
    {
        completion.setHandlers(
            [this](float p, float) { progress.push_back(p); },
            [this](bool ok, const std::optional<platform::Error>& e) {
                ++count;
                success = ok;
                error = e;
            });
    }
    bool wait()
    {
        return vdtest::waitUntil([this] { return count > 0; }, 60000);
    }
};

// --- Event lines ---

TEST(ExportSubtitleEvents, LinesCarryTheirTimesSpeedAndSecondLine)
{
    QFont helvetica(QStringLiteral("Helvetica"));
    helvetica.setPointSizeF(21.7);
    const QFont plain(QStringLiteral("DejaVu Sans"), 20);
    struct Case
    {
        const char* what;
        std::shared_ptr<engine::ZTSubtitleItem> item;
        QFont subFont;
        float startPoint;
        float speed;
        QString expected;
    };
    const Case cases[] = {
        {"from the start", line(2.0, 4.5, "Hello"), plain, 0, 1,
         "Dialogue: 0,0:00:2.00,0:00:4.50,*Default,NTP,0,0,0,,Hello\r\n"},
        {"in-point 5 s at speed 2", line(7, 9, "Fast"), plain, 5, 2,
         "Dialogue: 0,0:00:2.00,0:00:3.00,*Default,NTP,0,0,0,,Fast\r\n"},
        {"second line", line(1, 2, "Main", "Hi"), helvetica, 0, 1,
         "Dialogue: 0,0:00:1.00,0:00:2.00,*Default,NTP,0,0,0,,Main\\N{\\fnHelvetica}{\\fs21}Hi\r\n"},
        {"past an hour", line(3725.5, 3727, "Late"), plain, 0, 1,
         "Dialogue: 0,1:02:5.50,1:02:7.00,*Default,NTP,0,0,0,,Late\r\n"},
        {"line breaks inside the text", line(0, 1, "one\ntwo"), plain, 0, 1,
         "Dialogue: 0,0:00:0.00,0:00:1.00,*Default,NTP,0,0,0,,one\\Ntwo\r\n"},
        {"begun before the in-point", line(0, 1, "Cut"), plain, 0.5f, 1,
         "Dialogue: 0,0:00:0.00,0:00:0.50,*Default,NTP,0,0,0,,Cut\r\n"},
        {"over before the in-point", line(0, 1, "Gone"), plain, 2, 1, ""},
    };
    SubtitleRig rig(engine::QVProject::create(), {320, 240}, "o.mp4", "o.mp4");
    for (const Case& c : cases)
        EXPECT_EQ(rig.subtitles->subtitleStreamWithInfo(c.item, c.subFont, c.startPoint, c.speed), c.expected)
            << c.what;
}

TEST(ExportSubtitleEvents, TimeStringsHaveHoursMinutesAndTwoDecimals)
{
    const std::pair<float, const char*> cases[] = {
        {0, "0:00:0.00"},    {2, "0:00:2.00"},        {61.25f, "0:01:1.25"},
        {3600, "1:00:0.00"}, {4000.5f, "1:06:40.50"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ExportSubtitles::timeStringFromTime(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(ExportSubtitleEvents, ProjectTrackKeepsTheItemsStartingInTheRange)
{
    auto project = projectWithSubtitle(
        {line(8, 9, "before"), line(12, 14, "inside"), line(15, 16, "at the end"), line(15.5, 17, "after")});
    SubtitleRig rig(project, {320, 240}, "o.mp4", "o.mp4", 10, 5);
    const QString content = rig.subtitles->projectSubtitleTrack(0.5f)->assContent();
    EXPECT_TRUE(content.contains("Dialogue: 0,0:00:2.00,0:00:4.00,*Default,NTP,0,0,0,,inside\r\n\r\n"));
    EXPECT_TRUE(content.contains(",,at the end\r\n"));
    EXPECT_FALSE(content.contains("before"));
    EXPECT_FALSE(content.contains("after"));
    // The style takes the project's font at the export's scale.
    EXPECT_TRUE(content.contains("Style: Default,DejaVu Sans,20,")) << content.toStdString();
    // The project keeps its own times.
    EXPECT_EQ(project->subtitle()->model()->items().at(1)->start(), 12);
}

TEST(ExportSubtitleEvents, OpenEndsLastToTheEndOfTheMovie)
{
    // A lyric's last line has no end of its own; in the track it ends with
    // the exported range, however late the range starts.
    const double open = engine::ZTSubtitleItem::kOpenEnd;
    const std::tuple<double, double, const char*> ranges[] = {
        {10, 5, "Dialogue: 0,0:00:3.00,0:00:5.00,*Default,NTP,0,0,0,,last\r\n"},
        {4000, 10, "Dialogue: 0,0:00:3.00,0:00:10.00,*Default,NTP,0,0,0,,last\r\n"},
    };
    for (const auto& [start, duration, expected] : ranges) {
        SCOPED_TRACE(start);
        auto project =
            projectWithSubtitle({line(start + 1, start + 3, "first"), line(start + 3, open, "last")});
        SubtitleRig rig(project, {320, 240}, "o.mkv", "o.mkv", start, duration);
        const QString content = rig.subtitles->projectSubtitleTrack(1)->assContent();
        EXPECT_TRUE(content.contains(QString::fromLatin1(expected))) << content.toStdString();
        EXPECT_TRUE(content.contains("Dialogue: 0,0:00:1.00,0:00:3.00,*Default,NTP,0,0,0,,first\r\n"));
    }
}

// --- Burnt-in pictures ---

TEST(ExportSubtitlePlacement, StripSitsByAlignmentFromTheBottom)
{
    const QSizeF strip(320, 120);
    const QSizeF picture(320, 240);
    const std::pair<int, double> cases[] = {{0, 120}, {1, 60}, {2, 0}, {7, 0}, {-1, 0}};
    for (const auto& [alignment, y] : cases)
        EXPECT_EQ(ExportSubtitles::subtitleFrameInPicture(strip, picture, alignment), QRectF(QPointF(0, y), strip))
            << alignment;
}

class ExportSubtitleBurnIn : public vdtest::TempHomeTest
{
protected:
    enum class Surface { Context, Canvas };

    void SetUp() override { engine::QVVideoGeneral::metalDeviceExists(); }

    // The subtitle picture of one step at `time` seconds of a 320 x 240
    // export to `output`, on the surface given.
    std::optional<QImage> burnt(const std::shared_ptr<engine::QVProject>& project, Surface surface,
                                float time, const QString& output = QStringLiteral("out.mp4"),
                                QSizeF baseScale = {1, 1})
    {
        const QSizeF size(320 * baseScale.width(), 240 * baseScale.height());
        SubtitleRig rig(project, size, home.filePath(output), home.filePath(output));
        if (surface == Surface::Context)
            return rig.burnt(baseScale, time);
        if (!engine::QVMetalShared::sharedDevice() || !engine::QVDrawObject::create())
            return std::nullopt;
        const auto compute = std::make_shared<engine::ExportComputeComposer>(
            rig.settings, std::make_shared<engine::ExportSourceStates>(), nullptr, nullptr);
        const auto canvas = compute->canvas();
        canvas->clear();
        rig.subtitles->generateSubtitleWithBaseScale(baseScale, time, *compute);
        canvas->commit();
        const auto buffer = engine::QVMetalShared::sharedDevice()->newCommandQueue()->commandBuffer();
        auto* blit = buffer->blitCommandEncoder();
        blit->synchronizeTexture(canvas->outputTexture(), 0, 0);
        blit->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
        return engine::imageWithTexture(canvas->outputTexture());
    }
};

TEST_F(ExportSubtitleBurnIn, AlignmentPlacesTheLineOnBothSurfaces)
{
    // Rows of the 120-pixel strip, top-down in a 240-pixel picture.
    const std::tuple<std::int32_t, int, int> cases[] = {{0, 0, 120}, {1, 60, 180}, {2, 120, 240}};
    for (const Surface surface : {Surface::Context, Surface::Canvas}) {
        for (const auto& [alignment, top, bottom] : cases) {
            const auto picture = burnt(projectWithSubtitle({line(1, 3, "HELLO")}, alignment), surface, 2.0f);
            if (!picture) {
                ADD_FAILURE() << "no compute device for the canvas";
                continue;
            }
            const auto rows = drawnRows(*picture);
            ASSERT_TRUE(rows) << "alignment " << alignment << " surface " << int(surface);
            EXPECT_GE(rows->first, top) << "alignment " << alignment << " surface " << int(surface);
            EXPECT_LT(rows->second, bottom) << "alignment " << alignment << " surface " << int(surface);
            // The line is centred in its strip.
            EXPECT_NEAR((rows->first + rows->second) / 2.0, (top + bottom) / 2.0, 12)
                << "alignment " << alignment << " surface " << int(surface);
        }
    }
}

TEST_F(ExportSubtitleBurnIn, OnlyALowerCaseMkvKeepsTheLinesOutOfThePicture)
{
    const std::pair<const char*, bool> cases[] = {{"out.mp4", true}, {"out.MKV", true}, {"out.mkv", false}};
    for (const auto& [name, drawn] : cases) {
        const auto picture = burnt(projectWithSubtitle({line(1, 3, "HELLO")}), Surface::Context, 2.0f, name);
        EXPECT_EQ(drawnRows(*picture).has_value(), drawn) << name;
    }
}

TEST_F(ExportSubtitleBurnIn, NothingIsDrawnBetweenLinesAndTheRangeStartShiftsTheClock)
{
    auto project = projectWithSubtitle({line(1, 3, "HELLO"), line(10, 11, "LATER")});
    EXPECT_FALSE(drawnRows(*burnt(project, Surface::Context, 5.0f)));
    EXPECT_FALSE(drawnRows(*burnt(project, Surface::Context, 0.5f)));

    SubtitleRig rig(project, {320, 240}, home.filePath("o.mp4"), home.filePath("o.mp4"), 9, 5);
    // Export time 1.5 is project time 10.5.
    EXPECT_TRUE(drawnRows(rig.burnt({1, 1}, 1.5f)));
}

TEST_F(ExportSubtitleBurnIn, TheFontIsScaledOnceToTheExportSize)
{
    auto project = projectWithSubtitle({line(1, 3, "HELLO")}, engine::QVProjectSubtitle::Middle);
    const auto full = drawnRows(*burnt(project, Surface::Context, 2.0f, "a.mp4", {1, 1}));
    const auto half = drawnRows(*burnt(project, Surface::Context, 2.0f, "b.mp4", {0.5, 0.5}));
    ASSERT_TRUE(full && half);
    const double ratio = double(half->second - half->first + 1) / (full->second - full->first + 1);
    EXPECT_NEAR(ratio, 0.5, 0.12);
}

// --- Subtitle tracks of a Matroska export ---

class ExportSubtitleTracks : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        engine::QVVideoGeneral::metalDeviceExists();
        temporary = platform::userFolder(platform::UserFolder::Temporary);
        QDir().mkpath(temporary);
    }

    // The exporter of `project` as the loop leaves it: the movie written
    // to `movie`, the output `output`.
    std::unique_ptr<SubtitleRig> finishedExport(const std::shared_ptr<engine::QVProject>& project,
                                                const QString& movie, const QString& output, Completion& completion)
    {
        auto exporter = std::make_unique<SubtitleRig>(project, QSizeF(320, 240), output, movie);
        completion.attach(*exporter->completion);
        return exporter;
    }

    QString temporary;
};

TEST_F(ExportSubtitleTracks, ProjectSubtitleBecomesATrackOfTheMovie)
{
    const QString movie = home.filePath("written.mkv");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2, .audioFrequency = 440}));
    const QString output = home.filePath("final.mkv");
    Completion completion;
    auto exporter = finishedExport(projectWithSubtitle({line(0.5, 1.5, "Hello")}), movie, output, completion);
    exporter->subtitles->addSubtilteWithScale({1, 1}, *exporter->loop);
    ASSERT_TRUE(completion.wait());
    ASSERT_TRUE(completion.success) << (completion.error ? completion.error->message().toStdString() : "");
    EXPECT_EQ(completion.count, 1);
    const auto streams = probeStreams(output);
    EXPECT_EQ(typesAndCodecs(streams), QStringList({"video:h264", "audio:aac", "subtitle:ass"}));
    const QString events = subtitleStreamText(output, 0);
    EXPECT_TRUE(events.contains("0:00:00.50,0:00:01.50,") && events.contains(",,Hello"))
        << events.toStdString();
    EXPECT_TRUE(assFilesIn(temporary).isEmpty()) << assFilesIn(temporary).join(' ').toStdString();
    EXPECT_FALSE(completion.progress.empty());
    for (const float p : completion.progress)
        EXPECT_LE(p, 0.8f);
}

TEST_F(ExportSubtitleTracks, SilentMovieKeepsItsSubtitles)
{
    const QString movie = home.filePath("silent.mkv");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2}));
    const QString output = home.filePath("final.mkv");
    Completion completion;
    auto exporter = finishedExport(projectWithSubtitle({line(0.5, 1.5, "Quiet")}), movie, output, completion);
    exporter->subtitles->addSubtilteWithScale({1, 1}, *exporter->loop);
    ASSERT_TRUE(completion.wait());
    ASSERT_TRUE(completion.success) << (completion.error ? completion.error->message().toStdString() : "");
    EXPECT_EQ(typesAndCodecs(probeStreams(output)), QStringList({"video:h264", "subtitle:ass"}));
}

TEST_F(ExportSubtitleTracks, WithoutSubtitlesTheMovieIsDeliveredWithoutMuxing)
{
    auto project = engine::QVProject::create();
    project->setVideoSize(320, 240);
    const QString movie = home.filePath("plain.mkv");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1}));
    Completion completion;
    const QString output = home.filePath("final.mkv");
    auto exporter = finishedExport(project, movie, output, completion);
    exporter->subtitles->addSubtilteWithScale({1, 1}, *exporter->loop);
    ASSERT_TRUE(completion.wait());
    EXPECT_TRUE(completion.success);
    EXPECT_EQ(typesAndCodecs(probeStreams(output)), QStringList({"video:h264"}));
    EXPECT_FALSE(QFile::exists(movie));
}

TEST_F(ExportSubtitleTracks, FailedMuxKeepsTheMovieAndReportsTheRunnersError)
{
    // Not a movie the tool can open: the mux fails.
    const QString movie = home.filePath("broken.mkv");
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString output = home.filePath("final.mkv");
    {
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older export");
    }
    Completion completion;
    auto exporter = finishedExport(projectWithSubtitle({line(0.5, 1.5, "Hello")}), movie, output, completion);
    exporter->subtitles->addSubtilteWithScale({1, 1}, *exporter->loop);
    ASSERT_TRUE(completion.wait());
    EXPECT_EQ(completion.count, 1);
    EXPECT_FALSE(completion.success);
    ASSERT_TRUE(completion.error);
    EXPECT_EQ(completion.error->domain, engine::FFMpegCommand::kErrorDomain);
    // The movie as written stands at the output, nothing else beside it.
    QFile kept(output);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(4096, 'x'));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"final.mkv"}));
    EXPECT_TRUE(assFilesIn(temporary).isEmpty());
}

TEST_F(ExportSubtitleTracks, CancelBeforeTheMuxLeavesNoFile)
{
    const QString movie = home.filePath("written.mkv");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1}));
    const QString output = home.filePath("final.mkv");
    Completion completion;
    auto exporter = finishedExport(projectWithSubtitle({line(0.5, 1.5, "Hello")}), movie, output, completion);
    exporter->loop->cancel();
    exporter->subtitles->addSubtilteWithScale({1, 1}, *exporter->loop);
    vdtest::waitForMainQueue();
    vdtest::spin(200);
    EXPECT_FALSE(completion.count > 0 && completion.success);
    EXPECT_LE(completion.count, 1);
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(assFilesIn(temporary).isEmpty());
}

// --- Embedded subtitle tracks of the clips ---

// A 3 s clip with two subtitle tracks: the first shows a line from 0 to 1 s,
// the second from 1.5 to 2.5 s, so each is silent while the other speaks.
class ExportSubtitleEmbedded : public ExportSubtitleTracks
{
protected:
    void SetUp() override
    {
        ExportSubtitleTracks::SetUp();
        engine::SourcePlayerItem::setFactory([](const QString& path) -> engine::SourcePlayerItemPtr {
            return engine::QVPlayerItem::create(path);
        });
        const QString first = home.filePath("first.srt");
        const QString second = home.filePath("second.srt");
        writeText(first, "1\n00:00:00,000 --> 00:00:01,000\nFirst track\n\n");
        writeText(second, "1\n00:00:01,500 --> 00:00:02,500\nSecond track\n\n");
        clip = home.filePath("clip.mkv");
        ASSERT_TRUE(vdtest::runFfmpeg({"-f",      "lavfi",     "-i",   "testsrc2=s=160x120:r=10:d=3",
                                       "-i",      first,       "-i",   second,
                                       "-map",    "0:v",       "-map", "1:s",
                                       "-map",    "2:s",       "-c:v", "libx264",
                                       "-preset", "ultrafast", "-c:s", "ass",
                                       clip}));
    }
    void TearDown() override { engine::SourcePlayerItem::setFactory({}); }

    static void writeText(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The project of the clip and its source, once the clip's lines are read.
    std::pair<std::shared_ptr<engine::QVProject>, std::shared_ptr<engine::QVVideoSource>> clipProject()
    {
        auto project = engine::QVProject::create();
        project->setVideoSize(320, 240);
        auto source = engine::QVVideoSource::sourceWithFilePath(clip, true);
        auto player = std::dynamic_pointer_cast<engine::QVPlayerItem>(source->playerItem());
        EXPECT_TRUE(player);
        if (player) {
            EXPECT_TRUE(vdtest::waitUntil([&] { return player->allSubtitles().size() >= 2; }));
        }
        return {project, source};
    }

    // Runs the subtitle steps of every picture of 3 s at 10 fps while the
    // clip, starting at its start time, is on.
    static void runPictures(SubtitleRig& exporter, const std::shared_ptr<engine::QVVideoSource>& source)
    {
        for (int k = 0; k <= 30; ++k) {
            const float t = float(k) / 10;
            if (t >= source->startTime())
                exporter.subtitles->drawSubtitleAccordingToTime(float(t - source->startTime()), source);
            exporter.subtitles->generateSubtitleWithBaseScale({1, 1}, t, *exporter.context);
        }
    }

    QString clip;
};

TEST_F(ExportSubtitleEmbedded, EachTrackKeepsItsOwnLinesOnce)
{
    auto [project, source] = clipProject();
    Completion completion;
    auto exporter = finishedExport(project, home.filePath("w.mkv"), home.filePath("final.mkv"), completion);
    runPictures(*exporter, source);
    const auto& generators = exporter->subtitles->generators();
    ASSERT_EQ(generators.size(), 2u);
    const QString first = generators[0]->assContent();
    const QString second = generators[1]->assContent();
    EXPECT_EQ(first.count("Dialogue: 0,0:00:0.00,0:00:1.00,*Default,NTP,0,0,0,,First track"), 1)
        << first.toStdString();
    EXPECT_EQ(second.count("Dialogue: 0,0:00:1.50,0:00:2.50,*Default,NTP,0,0,0,,Second track"), 1)
        << second.toStdString();
    EXPECT_FALSE(first.contains("Second track"));
    EXPECT_EQ(generators[1]->language(), "lang2");
}

TEST_F(ExportSubtitleEmbedded, LinesFollowTheClipsPlaceOnTheTimeline)
{
    auto [project, source] = clipProject();
    source->setStartTime(1);
    Completion completion;
    auto exporter = finishedExport(project, home.filePath("w.mkv"), home.filePath("final.mkv"), completion);
    runPictures(*exporter, source);
    const auto& generators = exporter->subtitles->generators();
    ASSERT_FALSE(generators.empty());
    EXPECT_TRUE(generators[0]->assContent().contains(
        "Dialogue: 0,0:00:1.00,0:00:2.00,*Default,NTP,0,0,0,,First track"))
        << generators[0]->assContent().toStdString();
}

TEST_F(ExportSubtitleEmbedded, WholeMatroskaExportCarriesTheClipsTracks)
{
    auto [project, source] = clipProject();
    project->setProjectPath(home.filePath("project"));
    QDir().mkpath(home.filePath("project"));
    project->addTrack();
    project->addSource(source, 0, 0, engine::QVProject::QVSourceHandleTypeNone);
    project->setDuration(3);
    // An empty track above the clip must not take its lines away.
    ASSERT_GE(project->tracks().size(), 2);
    const QString output = home.filePath("final.mkv");
    int completions = 0;
    std::optional<platform::Error> error;
    auto exporter = QVExport::initWithProject(project);
    exporter->exportWithPath(exporttest::h264Movie(output, {320, 240}), nullptr,
                             [&](bool, const std::optional<platform::Error>& e) {
                                 ++completions;
                                 error = e;
                             });
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions > 0; }, 60000));
    vdtest::waitForMainQueue();
    ASSERT_FALSE(error) << error->message().toStdString();
    const auto streams = probeStreams(output);
    ASSERT_EQ(typesAndCodecs(streams),
              QStringList({"video:h264", "audio:aac", "subtitle:ass", "subtitle:ass"}));
    EXPECT_EQ(streams[2].language, "lang.1");
    EXPECT_EQ(streams[3].language, "lang.2");
    EXPECT_TRUE(subtitleStreamText(output, 0).contains("0:00:00.00,0:00:01.00,"))
        << subtitleStreamText(output, 0).toStdString();
    EXPECT_TRUE(subtitleStreamText(output, 1).contains("0:00:01.50,0:00:02.50,"));
    EXPECT_TRUE(subtitleStreamText(output, 1).contains(",,Second track"));
}

TEST_F(ExportSubtitleEmbedded, TracksAreMuxedWithTheirLanguages)
{
    auto [project, source] = clipProject();
    const QString movie = home.filePath("w.mkv");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 3, .audioFrequency = 440}));
    const QString output = home.filePath("final.mkv");
    Completion completion;
    auto exporter = finishedExport(project, movie, output, completion);
    runPictures(*exporter, source);
    exporter->subtitles->addSubtilteWithScale({1, 1}, *exporter->loop);
    ASSERT_TRUE(completion.wait());
    ASSERT_TRUE(completion.success) << (completion.error ? completion.error->message().toStdString() : "");
    const auto streams = probeStreams(output);
    ASSERT_EQ(typesAndCodecs(streams),
              QStringList({"video:h264", "audio:aac", "subtitle:ass", "subtitle:ass"}));
    EXPECT_EQ(streams[2].language, "lang1");
    EXPECT_EQ(streams[3].language, "lang2");
    EXPECT_TRUE(subtitleStreamText(output, 1).contains("Second track"));
}

TEST_F(ExportSubtitleEmbedded, ClipsBurnTheirChosenTrackIntoOtherContainers)
{
    auto [project, source] = clipProject();
    SubtitleRig rig(project, {320, 240}, home.filePath("o.mp4"), home.filePath("o.mp4"));
    const auto drawnAt = [&](float t) {
        rig.context->beginStep(t);
        rig.subtitles->drawSubtitleAccordingToTime(t, source);
        rig.subtitles->generateSubtitleWithBaseScale({1, 1}, t, *rig.context);
        return drawnRows(rig.context->annotationContext()).has_value();
    };
    EXPECT_TRUE(drawnAt(0.5f));
    EXPECT_FALSE(drawnAt(1.2f));
    EXPECT_TRUE(rig.subtitles->generators().empty());
}

// --- Whole exports ---

// A picture of the movie at `seconds`, as ffmpeg decodes it.
QImage frameAt(const QString& movie, double seconds, const QString& png)
{
    if (!vdtest::runFfmpeg({"-ss", QString::number(seconds), "-i", movie, "-frames:v", "1", png}))
        return {};
    return QImage(png);
}

class ExportSubtitleWholeExport : public vdtest::TempHomeTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        engine::QVVideoGeneral::metalDeviceExists();
        if (GetParam()) {
            REQUIRE_OPENGL();
            forced.emplace();
        }
    }

    struct Run
    {
        std::mutex mutex;
        std::vector<float> progress;
        std::vector<bool> progressOnMain;
        int completions = 0;
        bool success = false;
        std::optional<platform::Error> error;
    };

    // Exports a 2 s, 320 x 240 project at 10 fps and waits for its completion.
    void exportTo(const std::shared_ptr<engine::QVProject>& project, const QString& output, Run& run)
    {
        auto exporter = QVExport::initWithProject(project);
        exporter->exportWithPath(
            exporttest::h264Movie(output, {320, 240}),
            [&run](float p, float) {
                std::lock_guard lock(run.mutex);
                run.progress.push_back(p);
            },
            [&run](bool ok, const std::optional<platform::Error>& error) {
                std::lock_guard lock(run.mutex);
                ++run.completions;
                run.success = ok;
                run.error = error;
            });
        ASSERT_TRUE(vdtest::waitUntil(
            [&run] {
                std::lock_guard lock(run.mutex);
                return run.completions > 0;
            },
            60000));
        vdtest::waitForMainQueue();
        std::lock_guard lock(run.mutex);
        EXPECT_EQ(run.completions, 1);
        ASSERT_TRUE(run.success) << (run.error ? run.error->message().toStdString() : "");
    }

    std::optional<vdtest::ForcedOpenGLPath> forced;
};

TEST_P(ExportSubtitleWholeExport, MatroskaGetsTheProjectSubtitleAsATrack)
{
    auto project = projectWithSubtitle({line(0.5, 1.5, "Hello")});
    project->setDuration(2);
    const QString output = home.filePath("movie.mkv");
    Run run;
    exportTo(project, output, run);
    const auto streams = probeStreams(output);
    ASSERT_GE(streams.size(), 2u);
    EXPECT_EQ(streams.front().type + ":" + streams.front().codec, "video:h264");
    EXPECT_EQ(streams.back().type + ":" + streams.back().codec, "subtitle:ass");
    EXPECT_TRUE(subtitleStreamText(output, 0).contains(",,Hello"));
    // Nothing of the export is left beside the movie, and no line was burnt in.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"movie.mkv"}));
    EXPECT_FALSE(drawnRows(frameAt(output, 1.0, home.filePath("frame.png"))));
    ASSERT_FALSE(run.progress.empty());
    EXPECT_LE(*std::max_element(run.progress.begin(), run.progress.end()), 0.8f + 1e-4f);
}

TEST_P(ExportSubtitleWholeExport, OtherContainersShowTheLineAtItsPlace)
{
    const std::tuple<std::int32_t, int, int> cases[] = {{0, 0, 120}, {1, 60, 180}, {2, 120, 240}};
    for (const auto& [alignment, top, bottom] : cases) {
        auto project = projectWithSubtitle({line(0.5, 1.5, "HELLO")}, alignment);
        project->setDuration(2);
        const QString output = home.filePath(QStringLiteral("movie%1.mp4").arg(alignment));
        Run run;
        exportTo(project, output, run);
        const auto rows =
            drawnRows(frameAt(output, 1.0, home.filePath(QStringLiteral("f%1.png").arg(alignment))));
        ASSERT_TRUE(rows) << "alignment " << alignment;
        EXPECT_GE(rows->first, top - 2) << "alignment " << alignment;
        EXPECT_LT(rows->second, bottom + 2) << "alignment " << alignment;
        // Gone once the line is over.
        EXPECT_FALSE(drawnRows(frameAt(output, 1.8, home.filePath(QStringLiteral("g%1.png").arg(alignment)))))
            << "alignment " << alignment;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ExportSubtitleWholeExport, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OpenGL") : std::string("Compute");
                         });

} // namespace export_subtitles_test
