#include "engine/views/QVVideoPlayerView.h"

#include "engine/model/QVSource.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVTransition.h"
#include "engine/model/QVVideoSource.h"
#include "engine/views/QVVideoPlayerItemView.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include "ClipViewFixture.h"
#include "support/ForcedOpenGLPath.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using engine::QVSource;
using engine::QVTransition;
using engine::QVVideoPlayerItemView;
using engine::QVVideoPlayerView;
using engine::RenderCallBackObject;
using engine::RenderCallBackObjectPtr;
using VitrelOutputPtr = RenderCallBackObject::VitrelOutputPtr;

namespace {

// A track view of track `index` that keeps what it passes on.
struct TrackRelayFixture
{
    explicit TrackRelayFixture(std::int64_t index, bool visible = true)
    {
        auto track = std::make_shared<engine::QVTrackItem>();
        track->setTrackIndex(index);
        track->setIsVisible(visible);
        view.setTrackItem(track);
        view.setRenderHandler([this](const RenderCallBackObjectPtr& record) { passed.push_back(record); });
    }

    // The records passed on that carry a picture.
    std::vector<RenderCallBackObjectPtr> withOutput() const
    {
        std::vector<RenderCallBackObjectPtr> found;
        std::copy_if(passed.begin(), passed.end(), std::back_inserter(found), [](const auto& record) {
            return std::visit([](const auto& node) { return node != nullptr; }, record->lastOutput());
        });
        return found;
    }

    QVVideoPlayerView view{QRectF(0, 0, 320, 180)};
    std::vector<RenderCallBackObjectPtr> passed;
};

// A record as the slot `slot` renders it: an OpenGL output fed by `input`.
RenderCallBackObjectPtr trackRelayRecord(QVVideoPlayerItemView* slot, const VitrelOutputPtr& output,
                                         const VitrelOutputPtr& input)
{
    auto record = std::make_shared<RenderCallBackObject>();
    record->setLastOutput(output);
    record->setInputs({input});
    record->setClipView(slot);
    return record;
}

std::shared_ptr<QVSource> trackRelayClip(double start, double duration)
{
    auto clip = std::make_shared<QVSource>();
    clip->setStartTime(start);
    clip->setDuration(duration);
    return clip;
}

// Two clips of 5 s joined by a 1 s transition of `type`.
QList<std::shared_ptr<QVSource>> trackRelayPair(std::int32_t type)
{
    auto first = trackRelayClip(0, 5);
    auto second = trackRelayClip(5, 5);
    auto tail = std::make_shared<QVTransition>();
    tail->setTransitionType(type);
    tail->setDuration(1);
    tail->setSourceLocationType(QVTransition::TailOfShared);
    auto head = std::make_shared<QVTransition>();
    head->setTransitionType(type);
    head->setDuration(1);
    head->setSourceLocationType(QVTransition::HeadOfShared);
    first->setTailTransition(tail);
    second->setHeadTransition(head);
    return {first, second};
}

// The index at which `output` feeds `target`, or -1.
int trackRelayIndexOf(const VitrelOutputPtr& output, const VitrelOutputPtr& target)
{
    const auto targets = output->targets();
    const auto indices = output->targetTextureIndices();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (std::dynamic_pointer_cast<platform::gl::VitrelOutput>(targets[i]) == target)
            return indices[i];
    }
    return -1;
}

} // namespace

TEST(TrackViewRelayTest, ComputePathStampsTheTrackIndexOnOneSlot)
{
    TrackRelayFixture track(2);
    EXPECT_EQ(track.view.otherPlayerItemView(), nullptr);
    auto record = std::make_shared<RenderCallBackObject>();
    track.view.playerItemView()->renderHandler()(record);
    ASSERT_EQ(track.passed.size(), 1u);
    EXPECT_EQ(track.passed[0], record);
    EXPECT_EQ(record->orbit(), 2);
}

TEST(TrackViewRelayTest, InvisibleTrackAnswersWithAnEmptyRecordAndDropsSlotRecords)
{
    TrackRelayFixture track(1, false);
    EXPECT_TRUE(track.view.isHidden());
    track.view.setSources({trackRelayClip(0, 5)});
    track.view.refresh();
    track.view.renderSource();
    ASSERT_EQ(track.passed.size(), 2u);
    for (const auto& record : track.passed) {
        EXPECT_EQ(record->orbit(), 1);
        EXPECT_TRUE(std::visit([](const auto& node) { return node == nullptr; }, record->lastOutput()));
    }
    track.view.playerItemView()->renderHandler()(std::make_shared<RenderCallBackObject>());
    EXPECT_EQ(track.passed.size(), 2u);
    EXPECT_FALSE(track.view.isHadSourceRendering());
    track.view.play();
    EXPECT_FALSE(track.view.isPlaying());
}

TEST(TrackViewRelayTest, ComputePathRebindsTheSlotAtTheClipEnd)
{
    TrackRelayFixture track(0);
    const auto clips = QList<std::shared_ptr<QVSource>>{trackRelayClip(0, 2), trackRelayClip(2, 2)};
    track.view.setSources(clips);
    track.view.setCurrentTime(1);
    EXPECT_EQ(track.view.playerItemView()->source(), clips[0]);
    EXPECT_EQ(track.view.currentPlayerView(), track.view.playerItemView());
    track.view.setCurrentTime(2);
    EXPECT_EQ(track.view.playerItemView()->source(), clips[1]);
    EXPECT_DOUBLE_EQ(track.view.playerItemView()->currentTime(), 0);
    track.view.setCurrentTime(4);
    EXPECT_EQ(track.view.playerItemView()->source(), nullptr);
    EXPECT_EQ(track.view.currentPlayerView(), nullptr);
}

TEST(TrackViewRelayTest, OpenGLSlotsHoldTheOutgoingAndTheIncomingClip)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath openGL;
    TrackRelayFixture track(0);
    ASSERT_NE(track.view.otherPlayerItemView(), nullptr);
    const auto clips = trackRelayPair(4);
    track.view.setSources(clips);

    track.view.setCurrentTime(5.5);
    QVVideoPlayerItemView* outgoing = track.view.currentPlayerView();
    ASSERT_NE(outgoing, nullptr);
    EXPECT_EQ(outgoing->source(), clips[0]);
    // Held 0.1 s before its end while the tail runs past it.
    EXPECT_NEAR(outgoing->currentTime(), 4.9, 1e-9);
    QVVideoPlayerItemView* incoming =
        outgoing == track.view.playerItemView() ? track.view.otherPlayerItemView() : track.view.playerItemView();
    EXPECT_EQ(incoming->source(), clips[1]);
    EXPECT_NEAR(incoming->currentTime(), 0.5, 1e-9);
    EXPECT_EQ(outgoing->transitionType(), 4);
    EXPECT_EQ(incoming->transitionType(), 0);
    EXPECT_TRUE(track.view.isHadSourceRendering());

    // Past the blend the incoming clip is current in the slot that held it.
    track.view.setCurrentTime(6.5);
    EXPECT_EQ(track.view.currentPlayerView(), incoming);
    EXPECT_EQ(outgoing->source(), nullptr);
    EXPECT_TRUE(outgoing->isHidden());
    EXPECT_EQ(incoming->transitionType(), 0);

    // After the track both slots are empty.
    track.view.setCurrentTime(10);
    EXPECT_EQ(track.view.playerItemView()->source(), nullptr);
    EXPECT_EQ(track.view.otherPlayerItemView()->source(), nullptr);
}

TEST(TrackViewRelayTest, BlendingPairIsMergedWithBothInputs)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath openGL;
    // A crossing gives both slots its type; the pair must still complete,
    // with the outgoing clip under the incoming one.
    for (const std::int32_t type : {4, 3}) {
        SCOPED_TRACE(type);
        TrackRelayFixture track(3);
        track.view.setSources(trackRelayPair(type));
        track.view.setCurrentTime(5.5);
        QVVideoPlayerItemView* outgoing = track.view.currentPlayerView();
        ASSERT_NE(outgoing, nullptr);
        QVVideoPlayerItemView* incoming = outgoing == track.view.playerItemView()
                                              ? track.view.otherPlayerItemView()
                                              : track.view.playerItemView();
        track.passed.clear();

        auto outgoingOutput = std::make_shared<platform::gl::VitrelOutput>();
        auto outgoingInput = std::make_shared<platform::gl::VitrelOutput>();
        auto incomingOutput = std::make_shared<platform::gl::VitrelOutput>();
        auto incomingInput = std::make_shared<platform::gl::VitrelOutput>();
        outgoing->renderHandler()(trackRelayRecord(outgoing, outgoingOutput, outgoingInput));
        EXPECT_TRUE(track.withOutput().empty());
        incoming->renderHandler()(trackRelayRecord(incoming, incomingOutput, incomingInput));

        const auto merged = track.withOutput();
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_EQ(merged[0]->orbit(), 3);
        EXPECT_FLOAT_EQ(merged[0]->currentTime(), 5.5f);
        const auto merge = std::get<VitrelOutputPtr>(merged[0]->lastOutput());
        ASSERT_NE(std::dynamic_pointer_cast<platform::gl::VitrelTwoMergeFilter>(merge), nullptr);
        const bool crossing = type == 3;
        // Input 0 is the lower picture: the slot without a type, or in a
        // crossing the outgoing slot.
        const auto& lowerInput = crossing ? outgoingInput : incomingInput;
        const auto& upperInput = crossing ? incomingInput : outgoingInput;
        EXPECT_EQ(merged[0]->inputs(), (std::vector<VitrelOutputPtr>{lowerInput, upperInput}));
        EXPECT_EQ(trackRelayIndexOf(crossing ? outgoingOutput : incomingOutput, merge), 0);
        EXPECT_EQ(trackRelayIndexOf(crossing ? incomingOutput : outgoingOutput, merge), 1);

        // The pair starts again for the next frame.
        outgoing->renderHandler()(trackRelayRecord(outgoing, outgoingOutput, outgoingInput));
        EXPECT_EQ(track.withOutput().size(), 1u);
        // The next frame's pair is merged alone: the pictures of the pair
        // before feed its merge no more.
        auto nextOutgoing = std::make_shared<platform::gl::VitrelOutput>();
        auto nextIncoming = std::make_shared<platform::gl::VitrelOutput>();
        outgoing->renderHandler()(trackRelayRecord(outgoing, nextOutgoing, outgoingInput));
        incoming->renderHandler()(trackRelayRecord(incoming, nextIncoming, incomingInput));
        ASSERT_EQ(track.withOutput().size(), 2u);
        const auto nextMerge = std::get<VitrelOutputPtr>(track.withOutput()[1]->lastOutput());
        EXPECT_EQ(trackRelayIndexOf(crossing ? nextOutgoing : nextIncoming, nextMerge), 0);
        EXPECT_EQ(trackRelayIndexOf(crossing ? nextIncoming : nextOutgoing, nextMerge), 1);
        EXPECT_EQ(trackRelayIndexOf(outgoingOutput, nextMerge), -1);
        EXPECT_EQ(trackRelayIndexOf(incomingOutput, nextMerge), -1);
    }
}

TEST(TrackViewRelayTest, OpenGLPathDropsARecordOfAClipOutsideTheTime)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath openGL;
    TrackRelayFixture track(0);
    const auto clips = QList<std::shared_ptr<QVSource>>{trackRelayClip(0, 2), trackRelayClip(2, 2)};
    track.view.setSources(clips);
    track.view.setCurrentTime(3);
    QVVideoPlayerItemView* current = track.view.currentPlayerView();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->source(), clips[1]);
    QVVideoPlayerItemView* other = current == track.view.playerItemView() ? track.view.otherPlayerItemView()
                                                                           : track.view.playerItemView();
    // A late record of the clip before, still bound in the other slot.
    other->setSource(clips[0]);
    auto output = std::make_shared<platform::gl::VitrelOutput>();
    other->renderHandler()(trackRelayRecord(other, output, output));
    EXPECT_TRUE(track.withOutput().empty());
    current->renderHandler()(trackRelayRecord(current, output, output));
    EXPECT_EQ(track.withOutput().size(), 1u);
}

TEST(TrackViewRelayTest, EachFrameOfThePlayingClipMakesAMergedPictureWithTheHeldOne)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath openGL;
    ASSERT_TRUE(clipviewtest::ClipViewMovie::setUp());
    {
        TrackRelayFixture track(0);
        // Two 1 s clips of the movie blending over 0.25 s at each side of 1 s.
        const auto clips = trackRelayPair(4);
        clips[0]->tailTransition()->setDuration(0.25);
        clips[1]->headTransition()->setDuration(0.25);
        QList<std::shared_ptr<QVSource>> movies;
        for (int index = 0; index < 2; ++index) {
            auto movie = engine::QVVideoSource::sourceWithFilePath(clipviewtest::ClipViewMovie::moviePath);
            movie->setStartTime(index);
            movie->setDuration(1);
            movie->setHeadTransition(clips[index]->headTransition());
            movie->setTailTransition(clips[index]->tailTransition());
            movies << movie;
        }
        track.view.setSources(movies);
        track.view.play();
        // The outgoing clip is held 0.1 s before its end while the incoming
        // one plays: the ticks come far apart, and the held picture is
        // rendered again for each of the incoming clip's frames.
        track.view.setCurrentTime(1.1);
        EXPECT_TRUE(vdtest::waitUntil([&] { return track.withOutput().size() >= 6; }))
            << track.withOutput().size() << " merged pictures";
        for (const auto& merged : track.withOutput())
            EXPECT_EQ(merged->inputs().size(), 2u);
        track.view.stop();
    }
    vdtest::waitForMainQueue();
    clipviewtest::ClipViewMovie::tearDown();
}
