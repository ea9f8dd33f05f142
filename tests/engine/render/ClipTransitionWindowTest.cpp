#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"
#include "engine/render/ClipTransitionWindow.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

QVTransitionPtr clipWindowTransition(std::int32_t type, double duration,
                                     QVTransition::LocationType location = QVTransition::OwnEdge)
{
    auto transition = std::make_shared<QVTransition>();
    transition->setTransitionType(type);
    transition->setDuration(duration);
    transition->setSourceLocationType(location);
    return transition;
}

} // namespace

TEST(ClipTransitionWindow, TypeAndProgressInTheHeadAndTailWindows)
{
    struct Case
    {
        const char* name;
        QVTransitionPtr head;
        QVTransitionPtr tail;
        double clipDuration;
        double clipTime;
        std::int32_t type;
        double aspect;
    };
    const Case cases[] = {
        {"no transitions", nullptr, nullptr, 5, 0.5, 0, 1},
        {"head, a quarter in", clipWindowTransition(1, 2), nullptr, 5, 0.5, 1, 0.75},
        {"head, at its end", clipWindowTransition(1, 2), nullptr, 5, 2, 0, 1},
        {"head one way, shared", clipWindowTransition(14, 2, QVTransition::HeadOfShared), nullptr, 5, 1, 14, 0.75},
        {"head one way, own", clipWindowTransition(14, 2), nullptr, 5, 0.5, 14, 0.25},
        {"head blending: needs the other clip", clipWindowTransition(3, 2), nullptr, 5, 0.5, 0, 1},
        {"head last-only: tail only", clipWindowTransition(10, 2), nullptr, 5, 0.5, 0, 1},
        {"tail, half way", nullptr, clipWindowTransition(1, 2), 5, 4, 1, 0.5},
        {"tail, at the clip's end", nullptr, clipWindowTransition(1, 2), 5, 5, 1, 0.999},
        {"tail, before its window", nullptr, clipWindowTransition(1, 2), 5, 2.9, 0, 1},
        {"tail one way, shared", nullptr, clipWindowTransition(14, 2, QVTransition::TailOfShared), 5, 4, 14, 0.25},
        {"tail blending", nullptr, clipWindowTransition(5, 2), 5, 4, 0, 1},
        // A last-only tail of 4 s runs in cycles of 1.5 s.
        {"last-only, 1 s in", nullptr, clipWindowTransition(10, 4), 10, 7, 10, 1.0 / 1.5},
        {"last-only, 2 s in", nullptr, clipWindowTransition(10, 4), 10, 8, 10, 0.5 / 1.5},
        {"last-only, 3.5 s in", nullptr, clipWindowTransition(10, 4), 10, 9.5, 10, 0.5 / 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVSourcePtr clip = QVSource::create();
        clip->setDuration(c.clipDuration);
        clip->setHeadTransition(c.head);
        clip->setTailTransition(c.tail);
        const ClipTransitionWindow window = ClipTransitionWindow::atClipTime(*clip, c.clipTime);
        EXPECT_EQ(window.transitionType, c.type);
        EXPECT_NEAR(window.aspect, c.aspect, 1e-9);
    }
}
