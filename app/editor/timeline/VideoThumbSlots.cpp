#include "app/editor/timeline/VideoThumbSlots.h"

#include <algorithm>
#include <cmath>

namespace app {

QSizeF VideoThumbSlots::thumbSize(const QSizeF& originalSize)
{
    if (!(originalSize.width() > 0) || !(originalSize.height() > 0))
        return {kThumbHeight, kThumbHeight};
    return {originalSize.width() * kThumbHeight / originalSize.height(), kThumbHeight};
}

int VideoThumbSlots::poolSize(double clipWidth, double thumbWidth)
{
    if (!(thumbWidth > 0) || !std::isfinite(clipWidth))
        return kSpareViews;
    return std::max(0, int(clipWidth / thumbWidth + kSpareViews));
}

std::optional<VideoThumbSlots::Range> VideoThumbSlots::visibleSlots(const Clip& clip, float originTime,
                                                                    double visibleWidth, double pixPerSeconds,
                                                                    float step)
{
    if (!(pixPerSeconds > 0) || !(step > 0))
        return std::nullopt;
    const float visibleEnd = float(originTime + visibleWidth / pixPerSeconds);
    if (clip.startTime > visibleEnd || originTime > clip.endTime)
        return std::nullopt;
    const float shownFrom = std::max(clip.startTime, originTime) - clip.startTime + clip.trimLocation;
    const float shownTo = std::min(visibleEnd, clip.endTime) - clip.startTime + clip.trimLocation;
    Range range;
    range.low = std::max(0.0f, shownFrom - step);
    range.high = std::min(shownTo + step, clip.originalDuration);
    range.first = int(std::max(0.0f, range.low - clip.trimLocation) / step);
    range.last = int(std::max(0.0f, range.high - clip.trimLocation) / step);
    if (range.first > range.last)
        return std::nullopt;
    return range;
}

VideoThumbSlots::SlotTimes VideoThumbSlots::slotTimes(int slot, float step, float trimLocation,
                                                      float originalDuration)
{
    SlotTimes times;
    times.start = float(slot) * step + trimLocation;
    times.end = std::min(float(slot + 1) * step + trimLocation, originalDuration);
    times.mid = (times.start + times.end) * 0.5f;
    return times;
}

float VideoThumbSlots::requestTime(const SlotTimes& times)
{
    // Ties go to the even hundredth, as the cache's names round.
    return float(std::nearbyint(double(times.mid) * 100) / 100);
}

std::optional<int> VideoThumbSlots::pickCached(const QList<float>& sortedTimes, const SlotTimes& slot,
                                               int* position)
{
    int index = std::max(0, *position - 1);
    std::optional<int> kept;
    for (; index < sortedTimes.size(); ++index) {
        const float time = sortedTimes[index];
        if (time >= slot.end)
            break;
        if (time >= slot.start &&
            (!kept || std::fabs(time - slot.mid) < std::fabs(sortedTimes[*kept] - slot.mid)))
            kept = index;
    }
    *position = index;
    return kept;
}

} // namespace app
