#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace app {

// The arithmetic of a video clip's thumbnail strip, apart from its views.
// Thumbnails sit in fixed slots from the clip's left edge, one thumbnail
// width each: slot i covers the clip times i × step to (i + 1) × step, with
// step = thumbnail width / pixPerSeconds, and the media from trimLocation
// + i × step on. Times are seconds, held in single precision as the strip
// places them.
//
// Stateless; any thread.
class VideoThumbSlots
{
public:
    static constexpr double kThumbHeight = 62;
    // Spare views beyond those the visible width needs.
    static constexpr int kSpareViews = 7;

    // Height 62, width in the media's proportions; 62 × 62 when the media
    // gives no size.
    static QSizeF thumbSize(const QSizeF& originalSize);
    // The views one clip keeps: whole part of visible width / thumbnail
    // width + 7.
    static int poolSize(double clipWidth, double thumbWidth);

    // A clip's place on the timeline and in its media.
    struct Clip
    {
        float startTime = 0;
        float endTime = 0;
        float trimLocation = 0;
        float originalDuration = 0;
    };
    // The slots a placement pass fills: those over the visible time window
    // (originTime, plus visibleWidth points) and one on each side, none past
    // the media's end. None when the clip is not in the window.
    struct Range
    {
        int first = 0;
        int last = 0;
        // The media span the slots cover, for picking cached thumbnails.
        float low = 0;
        float high = 0;
    };
    static std::optional<Range> visibleSlots(const Clip& clip, float originTime, double visibleWidth,
                                             double pixPerSeconds, float step);

    // The media times a slot covers and its middle.
    struct SlotTimes
    {
        float start = 0;
        float end = 0;
        float mid = 0;
    };
    static SlotTimes slotTimes(int slot, float step, float trimLocation, float originalDuration);
    // The time a missing thumbnail of the slot is made at: its middle to the
    // hundredth of a second.
    static float requestTime(const SlotTimes& times);

    // Walks the ascending cached times from `*position` back one, keeping
    // the one inside the slot nearest its middle (the first of two equally
    // near); stops at the first at or past the slot's end and leaves
    // `*position` there, so consecutive slots walk the list once.
    static std::optional<int> pickCached(const QList<float>& sortedTimes, const SlotTimes& slot,
                                         int* position);
};

} // namespace app
