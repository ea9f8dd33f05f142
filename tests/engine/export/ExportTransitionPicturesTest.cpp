#include "engine/decode/QVPixelBufferFrame.h"
#include "ExportTransitionRig.h"

#include "engine/export/QVExportTrack.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/QVBackgroundFilter.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVTransition.h"
#include "engine/model/QVVideoSource.h"
#include "engine/render/RenderCallBackObject.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using engine::ExportTransitionRig;
using engine::QVExportTrack;
using engine::QVSourcePtr;

namespace {

// The project and the export are 100 x 60: one output pixel a project pixel.
const QSizeF kTransitionPicturesSize(100, 60);
const QColor kTransitionPicturesRed(255, 0, 0);
const QColor kTransitionPicturesBlue(0, 0, 255);
const QColor kTransitionPicturesClear(0, 0, 0, 0);
// The fading blend: the outgoing picture's colour times one minus the
// progress, over the incoming picture.
constexpr std::int32_t kTransitionPicturesFade = 3;

struct TransitionPicturesScene
{
    engine::QVProjectPtr project;
    std::shared_ptr<ExportTransitionRig> exporter;
    std::shared_ptr<QVExportTrack> track;
};

TransitionPicturesScene transitionPicturesScene()
{
    TransitionPicturesScene scene;
    scene.project = engine::QVProject::create();
    scene.project->setVideoSize(kTransitionPicturesSize.width(), kTransitionPicturesSize.height());
    scene.project->addTrack();
    scene.exporter = std::make_shared<ExportTransitionRig>(scene.project, kTransitionPicturesSize);
    scene.track = QVExportTrack::initWithOutputSize(kTransitionPicturesSize);
    scene.exporter->transitions.setExportTracks({scene.track});
    return scene;
}

std::shared_ptr<engine::QVTransition> transitionPicturesEdge(std::int32_t type, double seconds)
{
    auto transition = std::make_shared<engine::QVTransition>();
    transition->setTransitionType(type);
    transition->setDuration(seconds);
    return transition;
}

// A 4 s clip on track 0 starting at `start`, lying in `frame` (project
// pixels, y up).
void placeTransitionPicturesClip(engine::QVSource& clip, const TransitionPicturesScene& scene, double start,
                                 const QRectF& frame)
{
    clip.setProject(scene.project);
    clip.setTrackIndex(0);
    clip.setStartTime(start);
    clip.setDuration(4);
    clip.setBaseFrame(frame);
    clip.setScalePoint({1, 1});
}

QVSourcePtr transitionPicturesImage(const TransitionPicturesScene& scene, const QColor& colour, double start,
                                    const QRectF& frame)
{
    auto clip = engine::QVImageSource::create();
    clip->setImage(vdtest::filledImage(colour, {16, 12}));
    placeTransitionPicturesClip(*clip, scene, start, frame);
    return clip;
}

QVSourcePtr transitionPicturesVideo(const TransitionPicturesScene& scene, double start)
{
    auto clip = std::make_shared<engine::QVVideoSource>();
    clip->init();
    placeTransitionPicturesClip(*clip, scene, start, {0, 0, 100, 60});
    return clip;
}

// A decoded frame as the decoders hand pixel buffers over.
std::shared_ptr<engine::QVPixelBufferFrame> transitionPicturesFrame(const QColor& colour)
{
    const QImage image = vdtest::filledImage(colour, {16, 12}).convertToFormat(QImage::Format_ARGB32);
    auto frame = std::make_shared<engine::QVPixelBufferFrame>();
    frame->setPixelBuffer(platform::media::PixelBuffer::fromImage(image));
    frame->setWidth(16);
    frame->setHeight(12);
    return frame;
}

using TransitionPicturesOutput = engine::RenderCallBackObject::VitrelOutputPtr;

TransitionPicturesOutput transitionPicturesLast(const engine::RenderCallBackObjectPtr& record)
{
    const auto* last = record ? std::get_if<TransitionPicturesOutput>(&record->lastOutput()) : nullptr;
    return last ? *last : nullptr;
}

bool transitionPicturesMerged(const engine::RenderCallBackObjectPtr& record)
{
    return bool(std::dynamic_pointer_cast<platform::gl::VitrelTwoMergeFilter>(transitionPicturesLast(record)));
}

// The track's picture: its inputs pushed through, its last output captured.
QImage transitionPicturesDrawn(const engine::RenderCallBackObjectPtr& record)
{
    QImage image;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        const TransitionPicturesOutput last = transitionPicturesLast(record);
        if (!last)
            return;
        last->useNextFrameForImageCapture();
        for (const auto& input : record->inputs()) {
            if (const auto picture = std::dynamic_pointer_cast<platform::gl::VitrelPicture>(input))
                picture->processImage();
            else if (const auto movie = std::dynamic_pointer_cast<engine::QVVitrelMovie>(input))
                movie->process();
        }
        image = last->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
    });
    return image;
}

testing::AssertionResult transitionPicturesColourAt(const QImage& image, int x, const QColor& expected,
                                                    int tolerance = 3)
{
    if (image.size() != kTransitionPicturesSize.toSize())
        return testing::AssertionFailure() << "picture of " << image.width() << "x" << image.height();
    const QColor actual = image.pixelColor(x, image.height() / 2);
    if (vdtest::closeColour(actual, expected, tolerance))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << x << " " << actual.name(QColor::HexArgb).toStdString()
                                       << " instead of " << expected.name(QColor::HexArgb).toStdString();
}

QColor transitionPicturesFaded(double progress)
{
    return QColor(int(std::lround(255 * (1 - progress))), 0, int(std::lround(255 * progress)));
}

} // namespace

TEST(ExportTransitionPictures, FadeRunsFromTheOutgoingClipToTheIncomingOneOverBothWindows)
{
    REQUIRE_OPENGL();
    const auto scene = transitionPicturesScene();
    const auto outgoing = transitionPicturesVideo(scene, 0);
    const auto incoming = transitionPicturesVideo(scene, 4);
    outgoing->setTailTransition(transitionPicturesEdge(kTransitionPicturesFade, 1));
    incoming->setHeadTransition(transitionPicturesEdge(kTransitionPicturesFade, 1));
    scene.track->setNextSource(incoming);
    // The incoming clip's first frame, as read once for the blend.
    scene.exporter->states.stateOf(incoming.get()).firstFrame = transitionPicturesFrame(kTransitionPicturesBlue);

    struct Step
    {
        double clipTime;
        bool merged;
        double progress; // of the whole fade
    };
    const Step outgoingSteps[] = {{2.5, false, 0}, {3.0, true, 0}, {3.5, true, 0.25}, {3.95, true, 0.475}};
    std::shared_ptr<engine::QVPixelBufferFrame> lastFrame;
    for (const Step& step : outgoingSteps) {
        SCOPED_TRACE("outgoing clip at " + std::to_string(step.clipTime));
        lastFrame = transitionPicturesFrame(kTransitionPicturesRed);
        scene.exporter->transitions.openGLProcessClipSource(outgoing, lastFrame, {1, 1}, float(step.clipTime));
        const auto record = scene.exporter->outputs.recordAt(0);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->orbit(), 0);
        EXPECT_EQ(transitionPicturesMerged(record), step.merged);
        EXPECT_TRUE(transitionPicturesColourAt(transitionPicturesDrawn(record), 50,
                                               transitionPicturesFaded(step.progress)));
    }
    // The outgoing clip's decoder goes on and lets its last frame's buffer
    // go; the track kept it.
    lastFrame->manualRelease();

    scene.track->setPreviousSource(outgoing);
    const Step incomingSteps[] = {{0.5, true, 0.75}, {1.0, true, 1.0}, {1.5, false, 1.0}};
    for (const Step& step : incomingSteps) {
        SCOPED_TRACE("incoming clip at " + std::to_string(step.clipTime));
        scene.exporter->transitions.openGLProcessClipSource(incoming, transitionPicturesFrame(kTransitionPicturesBlue), {1, 1},
                                                float(step.clipTime));
        const auto record = scene.exporter->outputs.recordAt(0);
        ASSERT_TRUE(record);
        EXPECT_EQ(transitionPicturesMerged(record), step.merged);
        EXPECT_TRUE(transitionPicturesColourAt(transitionPicturesDrawn(record), 50,
                                               transitionPicturesFaded(step.progress)));
    }
}

TEST(ExportTransitionPictures, TailBlendPartnerByKindOfTheNextClip)
{
    REQUIRE_OPENGL();
    // The active clip lies on the left half, its neighbours on the right
    // half: what shows on the right is the partner.
    const QRectF left(0, 0, 50, 60);
    const QRectF right(50, 0, 50, 60);
    const QColor yellow(255, 255, 0);
    struct Case
    {
        std::string name;
        std::function<QVSourcePtr(const TransitionPicturesScene&, const QVSourcePtr& clip)> next;
        bool merged;
        QColor onTheRight;
    };
    const Case cases[] = {
        {"a picture clip", [&](const auto& scene, const auto&) {
             return transitionPicturesImage(scene, kTransitionPicturesBlue, 4, right);
         },
         true, kTransitionPicturesBlue},
        {"a hidden clip shows its blank picture", [&](const auto& scene, const auto&) {
             auto hidden = transitionPicturesImage(scene, kTransitionPicturesBlue, 4, right);
             hidden->setHidden(true);
             auto background = std::make_shared<engine::QVBackgroundFilter>();
             background->setColor(yellow);
             auto render = hidden->parameter()->renderParameter();
             if (!render) {
                 render = std::make_shared<engine::QVRenderParameter>();
                 hidden->parameter()->setRenderParameter(render);
             }
             render->setBackgroundFilter(background);
             return hidden;
         },
         true, yellow},
        {"a text clip gives none", [&](const auto& scene, const auto&) {
             auto text = engine::QVTextSource::create();
             placeTransitionPicturesClip(*text, scene, 4, right);
             return QVSourcePtr(text);
         },
         false, kTransitionPicturesClear},
        {"the track's last clip finds itself and has none", [](const auto&, const auto& clip) { return clip; },
         false, kTransitionPicturesClear},
        {"a single clip has none", [](const auto&, const auto&) { return QVSourcePtr(); }, false,
         kTransitionPicturesClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = transitionPicturesScene();
        const auto clip = transitionPicturesImage(scene, kTransitionPicturesRed, 0, left);
        clip->setTailTransition(transitionPicturesEdge(kTransitionPicturesFade, 1));
        scene.track->setNextSource(c.next(scene, clip));
        scene.exporter->transitions.openGLProcessClipSource(clip, nullptr, {1, 1}, 3.0f);
        const auto record = scene.exporter->outputs.recordAt(0);
        ASSERT_TRUE(record);
        EXPECT_EQ(transitionPicturesMerged(record), c.merged);
        const QImage picture = transitionPicturesDrawn(record);
        EXPECT_TRUE(transitionPicturesColourAt(picture, 25, kTransitionPicturesRed));
        EXPECT_TRUE(transitionPicturesColourAt(picture, 75, c.onTheRight));
    }
}

TEST(ExportTransitionPictures, OverlappingBlendsMergeOnlyTheNextClip)
{
    REQUIRE_OPENGL();
    const auto scene = transitionPicturesScene();
    const QRectF right(50, 0, 50, 60);
    const auto previous = transitionPicturesImage(scene, QColor(0, 255, 0), 0, right);
    const auto clip = transitionPicturesImage(scene, kTransitionPicturesRed, 4, {0, 0, 50, 60});
    const auto next = transitionPicturesImage(scene, kTransitionPicturesBlue, 8, right);
    clip->setHeadTransition(transitionPicturesEdge(kTransitionPicturesFade, 3));
    clip->setTailTransition(transitionPicturesEdge(kTransitionPicturesFade, 2));
    scene.track->setPreviousSource(previous);
    scene.track->setNextSource(next);

    // Both windows hold at 2.5 s.
    scene.exporter->transitions.openGLProcessClipSource(clip, nullptr, {1, 1}, 2.5f);
    const auto record = scene.exporter->outputs.recordAt(0);
    ASSERT_TRUE(record);
    EXPECT_TRUE(transitionPicturesMerged(record));
    const QImage picture = transitionPicturesDrawn(record);
    EXPECT_TRUE(transitionPicturesColourAt(picture, 75, kTransitionPicturesBlue));
    // The clip carries the tail's progress (a quarter of the window, half
    // of that for a blend).
    EXPECT_TRUE(transitionPicturesColourAt(picture, 25, QColor(int(std::lround(255 * (1 - 0.125))), 0, 0), 4));

    // Only the head window: the previous clip lies on top.
    scene.exporter->transitions.openGLProcessClipSource(clip, nullptr, {1, 1}, 1.0f);
    const QImage head = transitionPicturesDrawn(scene.exporter->outputs.recordAt(0));
    EXPECT_TRUE(transitionPicturesMerged(scene.exporter->outputs.recordAt(0)));
    EXPECT_TRUE(transitionPicturesColourAt(head, 25, kTransitionPicturesRed));
    EXPECT_FALSE(transitionPicturesColourAt(head, 75, kTransitionPicturesClear));
}

TEST(ExportTransitionPictures, HeadBlendAfterALostTailFrameDrawsTheIncomingClip)
{
    REQUIRE_OPENGL();
    const auto scene = transitionPicturesScene();
    const auto previous = transitionPicturesVideo(scene, 0);
    const auto clip = transitionPicturesImage(scene, kTransitionPicturesRed, 4, {0, 0, 50, 60});
    clip->setHeadTransition(transitionPicturesEdge(kTransitionPicturesFade, 1));
    scene.track->setPreviousSource(previous);
    // The previous clip's last frame lost its buffer and the track kept none.
    const auto lost = transitionPicturesFrame(kTransitionPicturesBlue);
    lost->manualRelease();
    scene.exporter->states.stateOf(previous.get()).tailFrame = lost;

    scene.exporter->transitions.openGLProcessClipSource(clip, nullptr, {1, 1}, 0.5f);
    const QImage picture = transitionPicturesDrawn(scene.exporter->outputs.recordAt(0));
    EXPECT_TRUE(transitionPicturesColourAt(picture, 25, kTransitionPicturesRed));
    EXPECT_TRUE(transitionPicturesColourAt(picture, 75, kTransitionPicturesClear));
}
