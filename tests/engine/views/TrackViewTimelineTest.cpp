#include "engine/views/QVVideoPlayerView.h"

#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"

#include <gtest/gtest.h>

#include <memory>

using engine::QVSource;
using engine::QVTransition;
using engine::TrackSourceList;

namespace {

std::shared_ptr<QVSource> trackTimelineClip(double start, double duration)
{
    auto clip = std::make_shared<QVSource>();
    clip->setStartTime(start);
    clip->setDuration(duration);
    return clip;
}

std::shared_ptr<QVTransition> trackTimelineTransition(std::int32_t type, double duration,
                                                      QVTransition::LocationType location)
{
    auto transition = std::make_shared<QVTransition>();
    transition->setTransitionType(type);
    transition->setDuration(duration);
    transition->setSourceLocationType(location);
    return transition;
}

// Two clips of 5 s joined by a shared transition of `type` lasting 1 s: the
// first clip's tail half and the second clip's head half.
TrackSourceList trackTimelineJoinedPair(std::int32_t type)
{
    auto first = trackTimelineClip(0, 5);
    auto second = trackTimelineClip(5, 5);
    first->setTailTransition(trackTimelineTransition(type, 1, QVTransition::TailOfShared));
    second->setHeadTransition(trackTimelineTransition(type, 1, QVTransition::HeadOfShared));
    return {first, second};
}

} // namespace

TEST(TrackViewTimelineTest, ComputePathExcludesTheClipEnd)
{
    const TrackSourceList clips{trackTimelineClip(0, 2), trackTimelineClip(2, 3)};
    EXPECT_EQ(engine::trackClipIndexAtTime(clips, 0), 0);
    EXPECT_EQ(engine::trackClipIndexAtTime(clips, 1.999), 0);
    EXPECT_EQ(engine::trackClipIndexAtTime(clips, 2), 1);
    EXPECT_EQ(engine::trackClipIndexAtTime(clips, 5), -1);
    EXPECT_EQ(engine::trackClipIndexAtTime(clips, -0.5), -1);
    EXPECT_EQ(engine::trackClipIndexAtTime({}, 0), -1);
}

TEST(TrackViewTimelineTest, OpenGLPathEndAndTransitionFlag)
{
    EXPECT_TRUE(engine::isTrackEndedAtTime({}, 0));
    const TrackSourceList pair = trackTimelineJoinedPair(4);
    EXPECT_FALSE(engine::isTrackEndedAtTime(pair, 9.99));
    EXPECT_TRUE(engine::isTrackEndedAtTime(pair, 10));

    // The scan counts a clip's end as inside it.
    const TrackSourceList plain{trackTimelineClip(0, 2)};
    plain[0]->setTailTransition(trackTimelineTransition(7, 0.5, QVTransition::OwnEdge));
    EXPECT_FALSE(engine::isTrackTransitioningAtTime(plain, 1.4));
    EXPECT_TRUE(engine::isTrackTransitioningAtTime(plain, 1.6));
    EXPECT_TRUE(engine::isTrackTransitioningAtTime(plain, 2.0));
    EXPECT_FALSE(engine::isTrackTransitioningAtTime(plain, 2.1));
    EXPECT_TRUE(engine::isTrackTransitioningAtTime(pair, 5.5));
    EXPECT_FALSE(engine::isTrackTransitioningAtTime(pair, 3));
}

TEST(TrackViewTimelineTest, LastOnlyTailRunsInCyclesOfOneAndAHalfSeconds)
{
    auto clip = trackTimelineClip(0, 10);
    clip->setTailTransition(trackTimelineTransition(10, 4, QVTransition::OwnEdge));
    const TrackSourceList clips{clip};
    // Into the 4 s window starting at 6 s: (seconds in, aspect).
    const struct
    {
        double into;
        double aspect;
    } cases[] = {{1.0, 0.667}, {2.0, 0.333}, {3.5, 0.333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.into);
        const auto choice = engine::trackClipChoiceAtTime(clips, 6 + c.into);
        EXPECT_EQ(choice.current, clip);
        EXPECT_EQ(choice.next, nullptr);
        EXPECT_NEAR(choice.aspect, c.aspect, 0.001);
        EXPECT_EQ(choice.transitionType, 10);
    }
}

TEST(TrackViewTimelineTest, WindowsGiveAspectTypeAndNextClip)
{
    const TrackSourceList blend = trackTimelineJoinedPair(4);
    const TrackSourceList wipe = trackTimelineJoinedPair(15); // not reversible
    const TrackSourceList slide = trackTimelineJoinedPair(7); // reversible, not blending
    auto lastOnlyHead = trackTimelineClip(0, 5);
    lastOnlyHead->setHeadTransition(trackTimelineTransition(10, 1, QVTransition::OwnEdge));
    auto ownWipeHead = trackTimelineClip(0, 5);
    ownWipeHead->setHeadTransition(trackTimelineTransition(15, 1, QVTransition::OwnEdge));
    auto noTail = trackTimelineClip(0, 5);

    const struct
    {
        const char* name;
        TrackSourceList sources;
        double time;
        int current;
        int next; // -1: none
        double aspect;
        std::int32_t type;
    } cases[] = {
        {"between the windows", blend, 2.0, 0, -1, 1.0, 0},
        {"blending tail opens", blend, 4.5, 0, 1, 0.25, 4},
        {"blending tail past the clip end", blend, 5.5, 0, 1, 0.75, 4},
        {"blending tail at its end", blend, 6.0, 0, 1, 0.999, 4},
        {"incoming clip after the extension", blend, 6.2, 1, -1, 1.0, 0},
        {"shared wipe tail halves", wipe, 4.5, 0, -1, 0.25, 15},
        {"shared wipe head from the other side", wipe, 5.2, 1, -1, 0.6, 15},
        {"slide tail", slide, 4.5, 0, -1, 0.5, 7},
        {"slide head", slide, 5.25, 1, -1, 0.75, 7},
        {"last-only head shows whole", {lastOnlyHead}, 0.5, 0, -1, 1.0, 0},
        {"own wipe head", {ownWipeHead}, 0.25, 0, -1, 0.25, 15},
        {"clip end without tail", {noTail}, 5.0, 0, -1, 1.0, 0},
        {"before the track", blend, -1.0, -1, -1, 1.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = engine::trackClipChoiceAtTime(c.sources, c.time);
        EXPECT_EQ(choice.current, c.current < 0 ? nullptr : c.sources[c.current]);
        EXPECT_EQ(choice.next, c.next < 0 ? nullptr : c.sources[c.next]);
        EXPECT_NEAR(choice.aspect, c.aspect, 1e-9);
        EXPECT_EQ(choice.transitionType, c.type);
    }
}

TEST(TrackViewTimelineTest, SlotsKeepTheirClips)
{
    auto u = trackTimelineClip(0, 5);
    auto n = trackTimelineClip(5, 5);
    const struct
    {
        const char* name;
        const QVSource* first;
        const QVSource* second;
        std::shared_ptr<QVSource> current;
        std::shared_ptr<QVSource> next;
        std::shared_ptr<QVSource> wantFirst;
        std::shared_ptr<QVSource> wantSecond;
    } cases[] = {
        {"first holds current", u.get(), nullptr, u, n, u, n},
        {"first holds the next", n.get(), nullptr, u, n, n, u},
        {"waiting clip became current where it waited", n.get(), u.get(), n, nullptr, n, nullptr},
        {"both empty, a next", nullptr, nullptr, u, n, n, u},
        {"both empty, no next", nullptr, nullptr, u, nullptr, u, nullptr},
        {"second already holds the next", nullptr, n.get(), u, n, u, n},
        {"second holds current", nullptr, u.get(), u, nullptr, nullptr, u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto assigned = engine::trackSlotAssignment(c.first, c.second, c.current, c.next);
        EXPECT_EQ(assigned.first, c.wantFirst);
        EXPECT_EQ(assigned.second, c.wantSecond);
    }
}

TEST(TrackViewTimelineTest, BlendingClipsHoldBeforeTheEndAndWaitAtZero)
{
    const TrackSourceList pair = trackTimelineJoinedPair(4);
    const struct
    {
        const char* name;
        int clip;
        double time;
        double target;
        bool held;
        bool waits;
    } cases[] = {
        {"outgoing inside", 0, 3.0, 3.0, false, false},
        {"outgoing at its end", 0, 5.0, 5.0, false, false},
        {"outgoing past its end is held", 0, 5.5, 4.9, true, true},
        {"incoming before its start waits", 1, 4.5, 0.0, false, true},
        {"incoming running", 1, 5.5, 0.5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = engine::trackClipStartAtTime(*pair[c.clip], c.time);
        EXPECT_NEAR(start.target, c.target, 1e-9);
        EXPECT_EQ(start.held, c.held);
        EXPECT_EQ(start.waits, c.waits);
    }
    // Without a blending head a clip is not held at 0 before its start.
    const auto plain = trackTimelineClip(5, 5);
    EXPECT_NEAR(engine::trackClipStartAtTime(*plain, 4.5).target, -0.5, 1e-9);
}
