#include "engine/export/ExportComputeComposer.h"
#include "engine/export/ExportLoop.h"
#include "engine/export/ExportOpenGLComposer.h"
#include "engine/export/ExportOverlays.h"
#include "engine/export/ExportRequest.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportTrackOutputs.h"
#include "engine/export/ExportWriter.h"
#include "engine/export/QVExportFilter.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageTrackMixFilter.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVTrackRender.h"
#include "engine/render/RenderCallBackObject.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelFilter.h"

#include "tests/support/ForcedOpenGLPath.h"
#include "tests/support/OpenGLTests.h"
#include "tests/support/QtApp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>

// Kept apart from the other test files compiled in the same unit.
namespace export_merge_tests {

using engine::ExportComputeComposer;
using engine::ExportOpenGLComposer;

namespace {

// A 64 x 36 export of a 64 x 36 project: one output pixel a project pixel.
const QSizeF kMergeSize(64, 36);

std::shared_ptr<engine::QVProject> mergeProject()
{
    auto project = engine::QVProject::create();
    project->setVideoSize(kMergeSize.width(), kMergeSize.height());
    project->setDuration(2);
    project->addTrack();
    project->addTrack();
    return project;
}

// A picture clip of one colour on the track, at `frame` (project pixels, y up).
engine::QVSourcePtr mergeClip(const std::shared_ptr<engine::QVProject>& project, std::int64_t track,
                              const QColor& colour, const QRectF& frame)
{
    auto clip = engine::QVImageSource::create();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    clip->setImage(image);
    clip->setProject(project);
    clip->setTrackIndex(track);
    clip->setStartTime(0);
    clip->setDuration(2);
    clip->setBaseFrame(frame);
    clip->setScalePoint({1, 1});
    return clip;
}

void storeTrackPicture(engine::ExportFrameComposer& composer, std::int64_t track,
                       const std::shared_ptr<engine::RenderCallBackObject>& record)
{
    record->setOrbit(track);
    composer.trackOutputs().storeRecord(track, record);
}

// The settings of a 64 x 36 export at 10 fps of `project` on `background`
// into `path`.
std::shared_ptr<engine::ExportSettings> mergeSettings(const std::shared_ptr<engine::QVProject>& project,
                                                      const QColor& background, const QString& path = {})
{
    project->setBackgroundColor(background);
    auto settings = std::make_shared<engine::ExportSettings>();
    settings->project = project;
    settings->exportSize = kMergeSize;
    settings->fps = 10;
    settings->sampleRate = 44100;
    settings->rangeDuration = project->duration();
    settings->outputPath = path;
    settings->videoPath = path;
    return settings;
}

// An OpenGL path as the loop leaves it before the merge of a step: its
// layers of the export size, the picture filled with the background.
std::unique_ptr<ExportOpenGLComposer> openGLMerge(const std::shared_ptr<engine::ExportSettings>& settings,
                                                  engine::ExportSourceStates& states,
                                                  std::shared_ptr<engine::ExportWriter> writer = nullptr)
{
    auto composer = std::make_unique<ExportOpenGLComposer>(settings, states, std::move(writer));
    const std::atomic<bool> running{false};
    composer->prepare(running);
    composer->beginStep(0);
    return composer;
}

testing::AssertionResult colourNear(const QColor& actual, const QColor& expected, int tolerance)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.name().toStdString() << " instead of "
                                       << expected.name().toStdString();
}

// The compute path's mixer alone, as the export sets it up: a picture of the
// merge size on `background`, rendered only when asked.
std::shared_ptr<engine::QVMetalImageTrackMixFilter> computeMixer(const QColor& background)
{
    auto mixer = engine::QVMetalImageOutput::make<engine::QVMetalImageTrackMixFilter>();
    if (!mixer)
        return nullptr;
    mixer->setAutoSize(false);
    mixer->setAutoRender(false);
    mixer->setBackgroundColor(background);
    mixer->updateOutputSize(kMergeSize);
    return mixer;
}

// The mixer's picture once it has rendered; null when it never answered.
QImage mixedPicture(engine::QVMetalImageTrackMixFilter& mixer)
{
    std::atomic<int> calls{0};
    mixer.processImageWithHander([&](engine::QVMetalImageOutput&) { ++calls; });
    if (!vdtest::waitUntil([&] { return calls > 0; }, 20000))
        return {};
    return mixer.image();
}

// A transparent picture of the merge size with `area` in `colour`.
QImage areaPicture(const QRect& area, const QColor& colour)
{
    QImage image(kMergeSize.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(area, colour);
    return image;
}

// A compute path of the merge project on `background`, prepared; null
// without a compute device.
std::shared_ptr<ExportComputeComposer> preparedComputeComposer(const QColor& background)
{
    if (!engine::QVMetalShared::sharedDevice())
        return nullptr;
    auto composer = std::make_shared<ExportComputeComposer>(mergeSettings(mergeProject(), background),
                                                            std::make_shared<engine::ExportSourceStates>(),
                                                            nullptr, nullptr);
    const std::atomic<bool> running{false};
    composer->prepare(running);
    return composer;
}

// --- Reading written files back ---

QJsonArray probedFrames(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_frames", "-show_entries",
                            "frame=best_effort_timestamp_time,pkt_duration_time", "-of", "json", path});
    probe.waitForFinished(60000);
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value("frames").toArray();
}

QList<double> frameTimes(const QString& path)
{
    QList<double> times;
    for (const QJsonValue& frame : probedFrames(path))
        times << frame.toObject().value("best_effort_timestamp_time").toString().toDouble();
    return times;
}

// The first picture of the export size, decoded by the ffmpeg program; null
// when there is none.
QImage firstPicture(const QString& path)
{
    QProcess decode;
    decode.start("ffmpeg", {"-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    decode.waitForFinished(60000);
    const QByteArray rgb = decode.readAllStandardOutput();
    const QSize size = kMergeSize.toSize();
    if (rgb.size() < size.width() * size.height() * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(rgb.constData()), size.width(), size.height(),
                  size.width() * 3, QImage::Format_RGB888)
        .copy();
}

QColor firstPictureCentre(const QString& path)
{
    const QImage picture = firstPicture(path);
    return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

enum class MergeWriter { Movie, Transcoder, Gif };

struct HandOffCase
{
    const char* name;
    bool computePath;
    MergeWriter writer;
    const char* file;
};

// The export's writer of the case.
std::shared_ptr<engine::ExportWriter> openMergeWriter(const engine::ExportSettings& settings, const HandOffCase& c)
{
    engine::ExportRequest request;
    request.path = settings.outputPath;
    request.outputSize = kMergeSize;
    request.fps = 10;
    request.sampleRate = 44100;
    request.channel = QStringLiteral("Stereo");
    // The movie writer takes a movie with sound only; the steps write none.
    if (c.writer != MergeWriter::Gif) {
        request.videoCodec = QStringLiteral("H264");
        request.videoBitRate = 400;
        request.audioCodec = QStringLiteral("AAC");
        request.audioBitRate = 128;
    }
    std::optional<platform::Error> error;
    std::shared_ptr<engine::ExportWriter> writer = engine::ExportWriter::open(settings, request, 0, nullptr, &error);
    const engine::ExportWriter::Kind expected = c.writer == MergeWriter::Movie        ? engine::ExportWriter::Kind::Movie
                                                : c.writer == MergeWriter::Transcoder ? engine::ExportWriter::Kind::Transcoder
                                                                                      : engine::ExportWriter::Kind::Gif;
    EXPECT_TRUE(writer && writer->kind() == expected) << (error ? error->message().toStdString() : "");
    return writer && writer->kind() == expected ? writer : nullptr;
}

bool finishMergeWriter(engine::ExportWriter& writer)
{
    std::atomic<int> calls{0};
    std::optional<platform::Error> result;
    writer.finish([&](std::optional<platform::Error> error) {
        result = error;
        ++calls;
    });
    return vdtest::waitUntil([&] { return calls > 0; }, 60000) && !result;
}

} // namespace

TEST(ExportMergeOpenGL, LaysTracksInOrderAndTheAnnotationsOverThemOnTheBackground)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath openGL;
    const auto project = mergeProject();
    engine::ExportSourceStates states;
    const auto composer = openGLMerge(mergeSettings(project, QColor(0, 0, 255)), states);

    // Track 0: red over the left three quarters. Track 1: yellow over the
    // bottom right half. Annotations: a green square in the top left
    // corner, and a half-opaque white strip along the top right.
    const QSizeF scale(1, 1);
    engine::QVExportFilter lower(kMergeSize);
    engine::QVExportFilter upper(kMergeSize);
    const auto red = mergeClip(project, 0, QColor(255, 0, 0), {0, 0, 48, 36});
    const auto yellow = mergeClip(project, 1, QColor(255, 255, 0), {32, 0, 32, 18});
    // Stored upper track first: the order of the tracks, not of arrival, counts.
    storeTrackPicture(*composer, 1, upper.filterImage(std::static_pointer_cast<engine::QVImageSource>(yellow)->image(),
                                                   yellow, scale, 0.5f));
    storeTrackPicture(*composer, 0, lower.filterImage(std::static_pointer_cast<engine::QVImageSource>(red)->image(),
                                                   red, scale, 0.5f));
    {
        QPainter painter(&composer->annotationContext());
        painter.fillRect(QRect(0, 0, 16, 12), QColor(0, 255, 0));
        painter.fillRect(QRect(52, 0, 12, 6), QColor(255, 255, 255, 128));
    }

    composer->mergeAndWriteOpenGLFrame(0.5f);
    const QImage& out = composer->mixContext();
    ASSERT_EQ(out.size(), kMergeSize.toSize());
    struct Probe
    {
        QPoint at;
        QColor colour;
    };
    const Probe probes[] = {
        {{8, 30}, QColor(255, 0, 0)},     // the lower track alone
        {{40, 8}, QColor(255, 0, 0)},     // the lower track where the upper is transparent
        {{40, 30}, QColor(255, 255, 0)},  // the upper track over the lower
        {{58, 30}, QColor(255, 255, 0)},  // the upper track over the background
        {{58, 12}, QColor(0, 0, 255)},    // the background where no track draws
        {{4, 4}, QColor(0, 255, 0)},      // the annotation over the tracks
        {{58, 2}, QColor(128, 128, 255)}, // half an annotation over the background
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(colourNear(out.pixelColor(probe.at), probe.colour, 4))
            << "at " << probe.at.x() << "," << probe.at.y();
}

TEST(ExportMergeOpenGL, StepWithoutTrackPicturesShowsTheBackgroundAndTheAnnotations)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath openGL;
    engine::ExportSourceStates states;
    const auto composer = openGLMerge(mergeSettings(mergeProject(), QColor(20, 40, 60)), states);
    const auto paintAnnotation = [&] {
        QPainter painter(&composer->annotationContext());
        painter.fillRect(QRect(0, 0, 32, 36), QColor(200, 0, 200));
    };
    paintAnnotation();
    composer->mergeAndWriteOpenGLFrame(0);
    EXPECT_TRUE(colourNear(composer->mixContext().pixelColor(10, 10), QColor(200, 0, 200), 3));
    EXPECT_TRUE(colourNear(composer->mixContext().pixelColor(50, 10), QColor(20, 40, 60), 3));

    // A track picture whose chain has nothing to draw from: the step still
    // ends, with the annotations over the background.
    composer->beginStep(0.1f);
    paintAnnotation();
    auto stuck = std::make_shared<engine::RenderCallBackObject>();
    stuck->setLastOutput(engine::RenderCallBackObject::VitrelOutputPtr(std::make_shared<platform::gl::VitrelFilter>()));
    storeTrackPicture(*composer, 0, stuck);
    composer->mergeAndWriteOpenGLFrame(0.1f);
    EXPECT_TRUE(colourNear(composer->mixContext().pixelColor(10, 10), QColor(200, 0, 200), 3));
    EXPECT_TRUE(colourNear(composer->mixContext().pixelColor(50, 10), QColor(20, 40, 60), 3));
}

TEST(ExportMergeCompute, MixesTracksInOrderWithTheCanvasOverThemOnTheBackground)
{
    const auto composer = preparedComputeComposer(QColor(0, 0, 255));
    if (!composer)
        GTEST_SKIP() << "no compute device (run under Xvfb)";
    const auto mixer = composer->finalMix();
    ASSERT_TRUE(mixer);
    const auto canvas = composer->canvas();
    ASSERT_TRUE(canvas);

    // The same layers as on the OpenGL path: red over the left three
    // quarters, yellow over the bottom right half, a green canvas square in
    // the top left corner.
    const auto lower =
        engine::QVMetalImageInput::initWithImage(areaPicture({0, 0, 48, 36}, QColor(255, 0, 0)));
    const auto upper =
        engine::QVMetalImageInput::initWithImage(areaPicture({32, 18, 32, 18}, QColor(255, 255, 0)));
    ASSERT_TRUE(lower && upper);
    composer->trackOutputs().storeNode(1, engine::QVMetalImageOutputPtr(upper));
    composer->trackOutputs().storeNode(0, engine::QVMetalImageOutputPtr(lower));
    canvas->clear();
    canvas->drawWithTexture(engine::texture(areaPicture({0, 0, 16, 12}, QColor(0, 255, 0))), QPointF(0, 0),
                            QRectF(QPointF(0, 0), kMergeSize), 0, 1, 0, true);

    composer->processTrackRender(0);
    composer->processCanvas();
    const QImage out = mixedPicture(*mixer);
    ASSERT_EQ(out.size(), kMergeSize.toSize());
    struct Probe
    {
        QPoint at;
        QColor colour;
    };
    const Probe probes[] = {
        {{8, 30}, QColor(255, 0, 0)},    {{40, 8}, QColor(255, 0, 0)}, {{40, 30}, QColor(255, 255, 0)},
        {{58, 30}, QColor(255, 255, 0)}, {{58, 12}, QColor(0, 0, 255)}, {{4, 4}, QColor(0, 255, 0)},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(colourNear(out.pixelColor(probe.at), probe.colour, 4))
            << "at " << probe.at.x() << "," << probe.at.y();
}

TEST(ExportMergeCompute, TrackRenderOfAStepMixesThatStepsTracksOnly)
{
    const auto composer = preparedComputeComposer(QColor(0, 0, 255));
    if (!composer)
        GTEST_SKIP() << "no compute device (run under Xvfb)";
    const auto mixer = composer->finalMix();
    ASSERT_TRUE(mixer);
    const auto lower =
        engine::QVMetalImageInput::initWithImage(areaPicture({0, 0, 48, 36}, QColor(255, 0, 0)));
    const auto upper =
        engine::QVMetalImageInput::initWithImage(areaPicture({32, 18, 32, 18}, QColor(255, 255, 0)));
    ASSERT_TRUE(lower && upper);

    // Step one has both tracks, stored upper first; step two the lower one
    // alone, so the upper track of step one must be gone from the mixer.
    struct Case
    {
        const char* name;
        float time;
        bool withUpper;
        QColor overlap;
    };
    const Case cases[] = {
        {"both tracks", 0, true, QColor(255, 255, 0)},
        {"the lower track alone", 0.1f, false, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        composer->beginStep(c.time);
        if (c.withUpper)
            composer->trackOutputs().storeNode(1, engine::QVMetalImageOutputPtr(upper));
        composer->trackOutputs().storeNode(0, engine::QVMetalImageOutputPtr(lower));
        composer->DoTrackRender();
        const QImage out = mixedPicture(*mixer);
        ASSERT_EQ(out.size(), kMergeSize.toSize());
        EXPECT_TRUE(colourNear(out.pixelColor(8, 30), QColor(255, 0, 0), 4));
        EXPECT_TRUE(colourNear(out.pixelColor(40, 30), c.overlap, 4));
        EXPECT_TRUE(colourNear(out.pixelColor(58, 12), QColor(0, 0, 255), 4));
    }
}

TEST(ExportMergeCompute, AnnotationOutputLaysEachStepsCanvasOverTheTracks)
{
    if (!engine::QVMetalShared::sharedDevice())
        GTEST_SKIP() << "no compute device (run under Xvfb)";
    const auto mixer = computeMixer(QColor(0, 0, 255));
    const auto canvas = engine::QVCanvas::create(kMergeSize);
    const auto node = engine::QVMetalImageOutput::make<engine::QVMetalImageOutput>();
    ASSERT_TRUE(mixer && canvas && node);
    node->setAutoRender(false);

    // A green square in the top left corner; the next step's canvas is
    // empty, and the square must not stay from the step before.
    struct Case
    {
        const char* name;
        bool square;
        QColor corner;
    };
    const Case cases[] = {{"canvas with a square", true, QColor(0, 255, 0)},
                          {"empty canvas", false, QColor(0, 0, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->clear();
        if (c.square)
            canvas->drawWithTexture(engine::texture(areaPicture({0, 0, 16, 12}, QColor(0, 255, 0))),
                                    QPointF(0, 0), QRectF(QPointF(0, 0), kMergeSize), 0, 1, 0, true);
        ExportOverlays::DoAnnotationOutput(*canvas, node.get(), *mixer, kMergeSize);
        EXPECT_EQ(node->outputSize(), kMergeSize);
        const QImage out = mixedPicture(*mixer);
        ASSERT_EQ(out.size(), kMergeSize.toSize());
        EXPECT_TRUE(colourNear(out.pixelColor(4, 4), c.corner, 4));
        EXPECT_TRUE(colourNear(out.pixelColor(40, 30), QColor(0, 0, 255), 4));
    }
}

// A picture made as an image goes to each writer as a picture of the size it
// is given: the transcoder takes exactly that much of the image from its top
// left corner (and scales it to the output), the movie writer and the GIF
// the image whole.
TEST(ExportWriterImages, EachWriterTakesAnImageAsAPictureOfTheGivenSize)
{
    // Left half green, right half red, on the GIF writer's fixed palette.
    const QColor green(0x33, 0x99, 0x33);
    const QColor red(0xcc, 0x33, 0x33);
    const QColor black(0, 0, 0);
    QImage image(kMergeSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(red);
    QPainter(&image).fillRect(QRect(0, 0, 32, 36), green);

    struct Probe
    {
        QPoint at;
        QColor colour;
    };
    struct Case
    {
        const char* name;
        MergeWriter writer;
        const char* file;
        QSizeF size;
        std::vector<Probe> probes;
    };
    const std::vector<Probe> halves = {{{8, 18}, green}, {{56, 18}, red}};
    const Case cases[] = {
        {"movie writer, the image's size", MergeWriter::Movie, "same.mp4", kMergeSize, halves},
        {"movie writer, a smaller size", MergeWriter::Movie, "smaller.mp4", QSizeF(32, 36), halves},
        {"transcoder, the image's size", MergeWriter::Transcoder, "same.mkv", kMergeSize, halves},
        {"transcoder, the left half",
         MergeWriter::Transcoder,
         "left.mkv",
         QSizeF(32.9, 36.5),
         {{{8, 18}, green}, {{56, 18}, green}}},
        {"transcoder, twice as tall",
         MergeWriter::Transcoder,
         "tall.mkv",
         QSizeF(64, 72),
         {{{8, 6}, green}, {{56, 6}, red}, {{8, 30}, black}, {{56, 30}, black}}},
        {"GIF", MergeWriter::Gif, "image.gif", QSizeF(32, 36), halves},
    };
    constexpr int kSteps = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(c.file);
        const auto settings = mergeSettings(mergeProject(), QColor(), path);
        settings->gif = c.writer == MergeWriter::Gif;
        settings->gifFrameCount = kSteps;
        const std::shared_ptr<engine::ExportWriter> writer =
            openMergeWriter(*settings, {c.name, false, c.writer, c.file});
        ASSERT_TRUE(writer);
        for (int step = 0; step < kSteps; ++step)
            writer->addFrameWithImageRef(image, float(engine::ExportLoop::stepTime(step, 10)), c.size);
        ASSERT_TRUE(finishMergeWriter(*writer));

        const QList<double> times = frameTimes(path);
        ASSERT_EQ(times.size(), kSteps);
        for (int step = 0; step < kSteps; ++step)
            EXPECT_NEAR(times[step], step / 10.0, 0.011) << "step " << step;
        const QImage picture = firstPicture(path);
        ASSERT_FALSE(picture.isNull());
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(colourNear(picture.pixelColor(probe.at), probe.colour, 16))
                << "at " << probe.at.x() << "," << probe.at.y();
    }
}

TEST(ExportMergeHandOff, WritesEachStepAtItsTimeToEveryWriterKind)
{
    const HandOffCase cases[] = {
        {"OpenGL, movie writer", false, MergeWriter::Movie, "out.mp4"},
        {"OpenGL, transcoder", false, MergeWriter::Transcoder, "out.mkv"},
        {"OpenGL, GIF", false, MergeWriter::Gif, "out.gif"},
        {"compute, movie writer", true, MergeWriter::Movie, "out.mp4"},
        {"compute, transcoder", true, MergeWriter::Transcoder, "out.mkv"},
        {"compute, GIF", true, MergeWriter::Gif, "out.gif"},
    };
    // On the GIF writer's fixed palette, so every writer keeps it whole.
    const QColor colour(0x33, 0x99, 0x33);
    constexpr int kSteps = 5;
    for (const HandOffCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.computePath && !engine::QVMetalShared::sharedDevice()) {
            ADD_FAILURE() << "no compute device: run under Xvfb";
            continue;
        }
        if (!c.computePath && !platform::gl::GLThread::isAvailable()) {
            ADD_FAILURE() << "no OpenGL: run under Xvfb";
            continue;
        }
        std::optional<vdtest::ForcedOpenGLPath> openGL;
        if (!c.computePath)
            openGL.emplace();
        QTemporaryDir folder;
        const QString path = folder.filePath(c.file);
        const auto settings = mergeSettings(mergeProject(), colour, path);
        settings->gif = c.writer == MergeWriter::Gif;
        settings->gifFrameCount = kSteps;
        const std::shared_ptr<engine::ExportWriter> writer = openMergeWriter(*settings, c);
        ASSERT_TRUE(writer);

        engine::ExportSourceStates states;
        std::shared_ptr<ExportComputeComposer> compute;
        std::unique_ptr<ExportOpenGLComposer> openGLPath;
        if (c.computePath) {
            compute = std::make_shared<ExportComputeComposer>(settings, std::make_shared<engine::ExportSourceStates>(),
                                                              writer, nullptr);
            ASSERT_TRUE(compute->finalMix());
        } else {
            openGLPath = openGLMerge(settings, states, writer);
        }

        for (int step = 0; step < kSteps; ++step) {
            const float t = float(engine::ExportLoop::stepTime(step, 10));
            if (c.computePath) {
                const auto mixer = compute->finalMix();
                std::atomic<int> calls{0};
                mixer->processImageWithHander([&](engine::QVMetalImageOutput&) {
                    if (const auto write = compute->copyVideoFrame(*mixer, t))
                        write();
                    ++calls;
                });
                ASSERT_TRUE(vdtest::waitUntil([&] { return calls > 0; }, 20000));
            } else {
                openGLPath->beginStep(t);
                openGLPath->mergeAndWriteOpenGLFrame(t);
            }
        }
        ASSERT_TRUE(finishMergeWriter(*writer));

        const QList<double> times = frameTimes(path);
        ASSERT_EQ(times.size(), kSteps);
        for (int step = 0; step < kSteps; ++step)
            EXPECT_NEAR(times[step], step / 10.0, 0.011) << "step " << step;
        EXPECT_TRUE(colourNear(firstPictureCentre(path), colour, 12));
    }
}

} // namespace export_merge_tests
