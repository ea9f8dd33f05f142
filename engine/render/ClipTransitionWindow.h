#pragma once

#include "engine/model/QVSource.h"

#include <cstdint>
#include <optional>

namespace engine {

class QVTransition;

// The progress a head transition's picture shows, `remaining` being the share
// of its window still to run (1 at the clip's start, 0 at the window's end).
double headTransitionAspect(const QVTransition& head, double remaining);
// The share of a tail window of `duration` seconds reached at `share` (0 to
// 1); the last-only type repeats its effect in cycles of 1.5 s.
double tailTransitionShare(std::int32_t type, double share, double duration);
// The progress a tail transition's picture shows at `share` of its window:
// a transition shared with the next clip's head runs only to one half.
double tailTransitionAspect(const QVTransition& tail, double share);

// The transition a clip draws on its own picture at a time: inside the
// window of its head transition (its first `duration` seconds) or of its
// tail transition (its last), the transition's type and its progress
// (`aspect`, below 1); elsewhere type 0 at aspect 1. Blending transitions
// need the neighbouring clip's picture and the last-only type runs at the
// tail only, so on a clip alone they give type 0.
struct ClipTransitionWindow
{
    std::int32_t transitionType = 0;
    double aspect = 1;

    // `clipTime` in seconds from the clip's start.
    static ClipTransitionWindow atClipTime(const QVSource& clip, double clipTime);
};

// A blending transition between a clip and its neighbour on the track at a
// time of the clip, drawn as the two-slot path merges its two slots. The
// transition is the outgoing clip's blending tail: over its last `d` seconds
// the outgoing clip runs over the incoming clip's first picture, then over
// the incoming clip's first `d` seconds the outgoing clip's picture 0.1 s
// before its end stays over the incoming clip; the outgoing clip's progress
// runs from 0 to 1 across both (QVSource's pre/next rules give each picture
// its type and progress).
struct ClipBlendPair
{
    // The neighbour whose still picture the clip is merged with.
    QVSourcePtr partner;
    // Where the partner's still picture lies, seconds from its start.
    double partnerClipTime = 0;
    ClipTransitionWindow own;
    ClipTransitionWindow partnerWindow;
    // The partner's picture is the lower merge input. The incoming picture
    // lies under the outgoing one, except in a crossing, where both carry
    // the transition and the outgoing one lies under.
    bool partnerBelow = false;

    // The pair of `clip` at `clipTime` (seconds from its start) between
    // `previous` and `next` (its neighbours on the track, either none);
    // none outside a blending window or without the neighbour it needs.
    static std::optional<ClipBlendPair> atClipTime(const QVSourcePtr& clip, const QVSourcePtr& previous,
                                                   const QVSourcePtr& next, double clipTime);
};

} // namespace engine
