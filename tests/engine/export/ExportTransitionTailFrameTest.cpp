#include "engine/decode/QVPixelBufferFrame.h"
#include "ExportTransitionRig.h"

#include "engine/export/QVExportTrack.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTransition.h"
#include "engine/model/QVVideoSource.h"

#include "platform/gl/GLThread.h"

#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

using engine::ExportTransitionRig;
using engine::QVExportTrack;

namespace {

constexpr QSizeF kTailFrameExportSize(64, 36);

std::shared_ptr<engine::QVTransition> tailFrameTransition(std::int32_t type, double seconds)
{
    auto transition = std::make_shared<engine::QVTransition>();
    transition->setTransitionType(type);
    transition->setDuration(seconds);
    return transition;
}

// A 4 s video clip on track 0 whose tail blends for its last second.
engine::QVSourcePtr tailFrameVideo(double start)
{
    auto video = std::make_shared<engine::QVVideoSource>();
    video->init();
    video->setStartTime(start);
    video->setDuration(4);
    video->setBaseFrame({0, 0, 64, 36});
    video->setTailTransition(tailFrameTransition(3, 1));
    return video;
}

// A decoded frame holding a buffer of its own.
std::shared_ptr<engine::QVPixelBufferFrame> tailFrameFrame(const QColor& colour)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(colour);
    auto frame = std::make_shared<engine::QVPixelBufferFrame>();
    frame->setPixelBuffer(platform::media::PixelBuffer::fromImage(picture));
    frame->setWidth(8);
    frame->setHeight(8);
    return frame;
}

std::shared_ptr<ExportTransitionRig> tailFrameExporter(std::shared_ptr<QVExportTrack>* track)
{
    auto exporter = std::make_shared<ExportTransitionRig>(engine::QVProject::create(), kTailFrameExportSize);
    *track = QVExportTrack::initWithOutputSize(kTailFrameExportSize);
    exporter->transitions.setExportTracks({*track});
    return exporter;
}

} // namespace

TEST(ExportTransitionTailFrame, LastTenthOfABlendingClipKeepsItsFrameAndBuffer)
{
    std::shared_ptr<QVExportTrack> track;
    const auto exporter = tailFrameExporter(&track);
    const auto clip = tailFrameVideo(0);
    auto& state = exporter->states.stateOf(clip.get());
    state.firstFrame = tailFrameFrame(Qt::gray);

    const auto early = tailFrameFrame(Qt::red);
    exporter->transitions.captureTailFrameWithSource(clip, early, 3.85f);
    EXPECT_FALSE(state.tailFrame);
    EXPECT_FALSE(track->cachePixelBuffer());
    // Any drawing of the clip lets its first frame go.
    EXPECT_FALSE(state.firstFrame);

    const auto last = tailFrameFrame(Qt::green);
    exporter->transitions.captureTailFrameWithSource(clip, last, 3.95f);
    EXPECT_EQ(state.tailFrame, last);
    EXPECT_EQ(track->cachePixelBuffer(), last->pixelBuffer());

    // A later capture replaces the frame and the one kept buffer.
    const auto later = tailFrameFrame(Qt::blue);
    const std::weak_ptr<platform::media::PixelBuffer> lastBuffer = last->pixelBuffer();
    last->manualRelease();
    exporter->transitions.captureTailFrameWithSource(clip, later, 3.99f);
    EXPECT_EQ(state.tailFrame, later);
    EXPECT_EQ(track->cachePixelBuffer(), later->pixelBuffer());
    EXPECT_TRUE(lastBuffer.expired());

    // Picture clips keep no frames.
    auto picture = engine::QVImageSource::create();
    picture->setDuration(4);
    picture->setTailTransition(tailFrameTransition(3, 1));
    exporter->transitions.captureTailFrameWithSource(picture, tailFrameFrame(Qt::white), 3.95f);
    EXPECT_FALSE(exporter->states.stateOf(picture.get()).tailFrame);
}

TEST(ExportTransitionTailFrame, KeptBufferServesTheNextHeadAndGoesAfterIt)
{
    REQUIRE_OPENGL();
    std::shared_ptr<QVExportTrack> track;
    const auto exporter = tailFrameExporter(&track);
    const auto first = tailFrameVideo(0);
    const auto second = tailFrameVideo(4);
    const auto third = tailFrameVideo(8);
    // The second clip's head is the other half of the first clip's tail.
    second->setHeadTransition(tailFrameTransition(3, 1));

    // The second clip is active, its last frame drawn.
    track->setPreviousSource(first);
    track->setNextSource(third);
    exporter->states.stateOf(first.get()).tailFrame = tailFrameFrame(Qt::red);
    const auto last = tailFrameFrame(Qt::green);
    const auto lastBuffer = last->pixelBuffer();
    exporter->transitions.openGLProcessClipSource(second, last, {1, 1}, 3.95f);
    // The first clip's frame is no longer needed; the second's stays with
    // its buffer, although the second clip draws without a head blend.
    EXPECT_FALSE(exporter->states.stateOf(first.get()).tailFrame);
    EXPECT_EQ(exporter->states.stateOf(second.get()).tailFrame, last);
    EXPECT_EQ(track->cachePixelBuffer(), lastBuffer);

    // The decoder moves on and lets the frame's buffer go; the third clip's
    // head blend gives it the kept one back.
    last->manualRelease();
    track->setPreviousSource(second);
    track->setNextSource(third);
    third->setHeadTransition(tailFrameTransition(3, 1));
    exporter->transitions.openGLProcessClipSource(third, tailFrameFrame(Qt::blue), {1, 1}, 0.5f);
    EXPECT_EQ(last->pixelBuffer(), lastBuffer);
    EXPECT_EQ(exporter->states.stateOf(second.get()).tailFrame, last);

    // After the head window the frame and the buffer go.
    exporter->transitions.openGLProcessClipSource(third, tailFrameFrame(Qt::blue), {1, 1}, 1.5f);
    EXPECT_FALSE(exporter->states.stateOf(second.get()).tailFrame);
    EXPECT_FALSE(track->cachePixelBuffer());
}
