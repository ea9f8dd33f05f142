#include "engine/render/ClipTransitionWindow.h"

#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"

#include <algorithm>

namespace engine {

namespace {

// The last-only type repeats its effect in cycles of this length, seconds.
constexpr double kLastOnlyCycle = 1.5;
constexpr double kLargestAspect = 0.999;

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

} // namespace engine
