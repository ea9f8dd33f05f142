#include "engine/export/QVExportTrack.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using engine::QVExportTrack;
using engine::QVSource;
using engine::QVTransition;

namespace {

struct ExportTransitionEdge
{
    std::int32_t type;
    double duration;
};

// A clip of `duration` seconds with the given head and tail transitions.
engine::QVSourcePtr exportTransitionClip(double duration, std::optional<ExportTransitionEdge> head,
                                         std::optional<ExportTransitionEdge> tail)
{
    auto clip = QVSource::create();
    clip->setDuration(duration);
    const auto edge = [](const ExportTransitionEdge& e) {
        auto transition = std::make_shared<QVTransition>();
        transition->setTransitionType(e.type);
        transition->setDuration(e.duration);
        return transition;
    };
    if (head)
        clip->setHeadTransition(edge(*head));
    if (tail)
        clip->setTailTransition(edge(*tail));
    return clip;
}

} // namespace

TEST(ExportTransitionRules, ProgressOfHeadAndTailWindows)
{
    struct Case
    {
        std::string name;
        std::optional<ExportTransitionEdge> head;
        std::optional<ExportTransitionEdge> tail;
        double clipTime;
        std::int32_t type;
        double aspect;
        bool headBlend;
        bool tailBlend;
        double partnerAspect;
    };
    // A 4 s clip throughout.
    const Case cases[] = {
        {"head of a type between 13 and 21 runs forward", ExportTransitionEdge{15, 1}, {}, 0.25, 15, 0.25, false,
         false, 0},
        {"head of type 13 runs forward", ExportTransitionEdge{13, 1}, {}, 0.75, 13, 0.75, false, false, 0},
        {"head of type 21 runs forward", ExportTransitionEdge{21, 1}, {}, 0.75, 21, 0.75, false, false, 0},
        {"head of another type runs backward", ExportTransitionEdge{1, 1}, {}, 0.25, 1, 0.75, false, false, 0},
        {"head of type 12 runs backward", ExportTransitionEdge{12, 1}, {}, 0.25, 12, 0.75, false, false, 0},
        {"head still applies at its duration", ExportTransitionEdge{15, 1}, {}, 1.0, 15, 1.0, false, false, 0},
        {"head is over after its duration", ExportTransitionEdge{15, 1}, {}, 1.5, 0, 0, false, false, 0},
        {"tail applies from its start", {}, ExportTransitionEdge{1, 2}, 2.0, 1, 0.0, false, false, 0},
        {"tail not yet before its start", {}, ExportTransitionEdge{1, 2}, 1.5, 0, 0, false, false, 0},
        {"tail progress", {}, ExportTransitionEdge{1, 2}, 3.0, 1, 0.5, false, false, 0},
        {"blend tail runs the first half", {}, ExportTransitionEdge{3, 2}, 3.0, 3, 0.25, false, true, 0},
        {"blend tail at the clip's end", {}, ExportTransitionEdge{22, 2}, 4.0, 22, 0.5, false, true, 0},
        {"blend head leaves the clip plain and drives the partner", ExportTransitionEdge{5, 1}, {}, 0.5, 0, 0, true,
         false, 0.75},
        {"blend head partner at the window's end", ExportTransitionEdge{59, 1}, {}, 1.0, 0, 0, true, false, 1.0},
        {"overlapping windows: the tail wins", ExportTransitionEdge{15, 3}, ExportTransitionEdge{1, 2}, 2.5, 1, 0.25,
         false, false, 0},
        {"overlapping blends: only the tail blends", ExportTransitionEdge{5, 3}, ExportTransitionEdge{3, 2}, 2.5, 3,
         0.125, true, true, 0.5 + 0.5 * 2.5 / 3},
        {"a transition without duration is none", ExportTransitionEdge{15, 0}, ExportTransitionEdge{3, 0}, 0, 0, 0,
         false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = exportTransitionClip(4, c.head, c.tail);
        const auto settings = QVExportTrack::ClipTransition::atClipTime(*clip, c.clipTime);
        EXPECT_EQ(settings.transitionType, c.type);
        EXPECT_DOUBLE_EQ(settings.aspect, c.aspect);
        EXPECT_EQ(settings.isHeadBlend, c.headBlend);
        EXPECT_EQ(settings.isTailBlend, c.tailBlend);
        EXPECT_EQ(settings.isTransitioning(), c.headBlend || c.tailBlend);
        EXPECT_EQ(settings.drawsNextPartner(), c.tailBlend);
        EXPECT_EQ(settings.drawsPreviousPartner(), c.headBlend && !c.tailBlend);
        if (c.headBlend) {
            EXPECT_EQ(settings.partnerType, c.head->type);
            EXPECT_DOUBLE_EQ(settings.partnerAspect, c.partnerAspect);
        }
    }
}

TEST(ExportTransitionRules, TailFrameIsTheLastTenthOfABlendingClip)
{
    struct Case
    {
        std::string name;
        std::optional<ExportTransitionEdge> tail;
        double clipTime;
        bool taken;
    };
    const Case cases[] = {
        {"blend tail, 0.05 s left", ExportTransitionEdge{3, 1}, 3.95, true},
        {"blend tail, last frame time", ExportTransitionEdge{30, 1}, 4.0, true},
        {"blend tail, 0.15 s left", ExportTransitionEdge{3, 1}, 3.85, false},
        {"tail that does not blend", ExportTransitionEdge{1, 1}, 3.95, false},
        {"no tail", std::nullopt, 3.95, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = exportTransitionClip(4, std::nullopt, c.tail);
        EXPECT_EQ(QVExportTrack::isTailFrameTime(*clip, c.clipTime), c.taken);
    }
}
