#include "engine/render/ClipTransitionWindow.h"

#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"

#include <algorithm>

namespace engine {

namespace {

// The last-only type repeats its effect in cycles of this length, seconds.
constexpr double kLastOnlyCycle = 1.5;
constexpr double kLargestAspect = 0.999;
// The outgoing clip is held at its picture this long before its end.
constexpr double kHeldBeforeEnd = 0.1;

// The blending tail of `clip` with its duration, or none.
const QVTransition* blendingTail(const QVSourcePtr& clip)
{
    const QVTransitionPtr& tail = clip ? clip->tailTransition() : nullptr;
    if (!tail || !(tail->duration() > 0) || !QVSource::isBlendTransition(tail->transitionType()))
        return nullptr;
    return tail.get();
}

} // namespace

double headTransitionAspect(const QVTransition& head, double remaining)
{
    const std::int32_t type = head.transitionType();
    if (QVSource::isBlendTransition(type))
        return remaining * 0.5;
    if (QVSource::isSupportReverseOrder(type))
        return std::min(remaining, kLargestAspect);
    if (head.sourceLocationType() == QVTransition::HeadOfShared)
        return 1 - 0.5 * remaining;
    return std::max(0.0, 1 - remaining);
}

double tailTransitionShare(std::int32_t type, double share, double duration)
{
    if (!QVSource::isOnlyLastTransition(type))
        return share;
    double into = share * duration;
    while (into > kLastOnlyCycle)
        into -= kLastOnlyCycle;
    return into / kLastOnlyCycle;
}

double tailTransitionAspect(const QVTransition& tail, double share)
{
    const bool halfWay = tail.sourceLocationType() == QVTransition::TailOfShared &&
                         !QVSource::isSupportReverseOrder(tail.transitionType());
    return std::min(halfWay ? share * 0.5 : share, kLargestAspect);
}

ClipTransitionWindow ClipTransitionWindow::atClipTime(const QVSource& clip, double clipTime)
{
    ClipTransitionWindow window;
    const QVTransitionPtr& head = clip.headTransition();
    const QVTransitionPtr& tail = clip.tailTransition();
    std::int32_t type = 0;
    double aspect = 1;
    if (head && head->duration() > 0 && clipTime < head->duration()) {
        type = head->transitionType();
        if (QVSource::isBlendTransition(type) || QVSource::isOnlyLastTransition(type))
            return window;
        aspect = headTransitionAspect(*head, (head->duration() - clipTime) / head->duration());
    } else if (tail && tail->duration() > 0 && clipTime >= clip.duration() - tail->duration()) {
        type = tail->transitionType();
        if (QVSource::isBlendTransition(type))
            return window;
        const double share = (clipTime - (clip.duration() - tail->duration())) / tail->duration();
        aspect = tailTransitionAspect(*tail, tailTransitionShare(type, share, tail->duration()));
    }
    if (type != 0 && aspect < 1) {
        window.transitionType = type;
        window.aspect = aspect;
    }
    return window;
}

std::optional<ClipBlendPair> ClipBlendPair::atClipTime(const QVSourcePtr& clip, const QVSourcePtr& previous,
                                                       const QVSourcePtr& next, double clipTime)
{
    if (!clip)
        return std::nullopt;
    const QVSourcePtr* outgoing = nullptr;
    const QVSourcePtr* incoming = nullptr;
    const QVTransition* transition = nullptr;
    double progress = 0;
    if (const QVTransition* tail = blendingTail(clip);
        tail && next && clipTime >= clip->duration() - tail->duration()) {
        outgoing = &clip;
        incoming = &next;
        transition = tail;
        progress = 0.5 * (clipTime - (clip->duration() - tail->duration())) / tail->duration();
    } else if (const QVTransition* previousTail = blendingTail(previous);
               previousTail && clipTime < previousTail->duration()) {
        outgoing = &previous;
        incoming = &clip;
        transition = previousTail;
        progress = 0.5 + 0.5 * clipTime / previousTail->duration();
    } else {
        return std::nullopt;
    }
    const std::int32_t type = transition->transitionType();
    const double aspect = std::min(progress, kLargestAspect);
    const QVSource* out = outgoing->get();
    const QVSource* in = incoming->get();
    const ClipTransitionWindow outgoingWindow{QVSource::preTransitionTypeWithAsset(out, in, type, aspect),
                                              QVSource::preAspectWithAsset(out, in, type, aspect)};
    const ClipTransitionWindow incomingWindow{QVSource::nextTransitionTypeWithAsset(out, in, type, aspect),
                                              QVSource::nextAspectWithAsset(out, in, type, aspect)};
    const bool partnerIncoming = incoming == &next;
    ClipBlendPair pair;
    pair.partner = partnerIncoming ? next : previous;
    pair.partnerClipTime = partnerIncoming ? 0 : std::max(0.0, previous->duration() - kHeldBeforeEnd);
    pair.own = partnerIncoming ? outgoingWindow : incomingWindow;
    pair.partnerWindow = partnerIncoming ? incomingWindow : outgoingWindow;
    pair.partnerBelow = partnerIncoming != QVSource::isCrossTransition(type);
    return pair;
}

} // namespace engine
