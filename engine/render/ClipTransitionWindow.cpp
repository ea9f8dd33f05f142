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
        const double p = (head->duration() - clipTime) / head->duration();
        if (QVSource::isSupportReverseOrder(type))
            aspect = std::min(p, kLargestAspect);
        else if (head->sourceLocationType() == QVTransition::HeadOfShared)
            aspect = 1 - 0.5 * p;
        else
            aspect = std::max(0.0, 1 - p);
    } else if (tail && tail->duration() > 0 && clipTime >= clip.duration() - tail->duration()) {
        type = tail->transitionType();
        if (QVSource::isBlendTransition(type))
            return window;
        double q = (clipTime - (clip.duration() - tail->duration())) / tail->duration();
        if (QVSource::isOnlyLastTransition(type)) {
            double into = q * tail->duration();
            while (into > kLastOnlyCycle)
                into -= kLastOnlyCycle;
            q = into / kLastOnlyCycle;
        }
        const bool halfWay = tail->sourceLocationType() == QVTransition::TailOfShared && !QVSource::isSupportReverseOrder(type);
        aspect = std::min(halfWay ? q * 0.5 : q, kLargestAspect);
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
