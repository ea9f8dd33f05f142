#pragma once

#include <QDateTime>
#include <QRectF>
#include <QString>

namespace app {

// The arithmetic of a scheduled screen recording, apart from its window: when
// a start given as a time of day comes, how long is left, when Record is
// pressed, and how the schedule button shows a length limit.
//
// Dates are in local time and follow the wall clock: a start keeps its time
// of day across a daylight-saving change. Stateless; any thread.
class ScheduleRules
{
public:
    // The waiting timer's period, in milliseconds.
    static constexpr int kWaitStepMs = 300;
    // With the countdown shown, Record is pressed this many whole seconds
    // ahead, so that the 3 s count ends close to the chosen time.
    static constexpr qint64 kCountdownLead = 4;
    // Space between the schedule, preferences and file-list buttons.
    static constexpr qreal kToolButtonGap = 12;

    // The next moment the local clock shows `startSeconds` after midnight
    // (taken within one day): today, or tomorrow when that time of day has
    // passed by whole seconds, so that a start equal to `now` is today. A time
    // that the clocks skip that day comes as far after the change as it lies
    // into the skipped hour.
    static QDateTime startDateFor(qint64 startSeconds, const QDateTime& now);
    // Whole seconds from `now` until `start`, truncated towards zero.
    static qint64 secondsLeft(const QDateTime& start, const QDateTime& now);
    // Whether a wait step with `left` seconds presses Record.
    static bool startIsDue(qint64 left, bool countdownShown);
    // "Start after" with the time left as hh:mm:ss on its second line; a
    // negative time shows as zero.
    static QString waitText(qint64 left);

    // The schedule button's title for a length limit: hh:mm:ss, empty
    // without a limit (below 1 s).
    static QString lengthTitle(qint64 recordDuration);
    // The name of the schedule button's image for a length limit.
    static QString lengthImage(qint64 recordDuration);

    // The frames of the tool buttons once the schedule button takes its
    // fitting width: it keeps its right edge, and the preferences button,
    // then the file-list button, stand left of it kToolButtonGap apart. Only
    // x changes, so frames may be given in either vertical direction.
    struct ToolButtonFrames
    {
        QRectF schedule;
        QRectF preferences;
        QRectF fileList;
    };
    static ToolButtonFrames toolButtonFrames(const QRectF& schedule, qreal fittingWidth,
                                             const QRectF& preferences, const QRectF& fileList);
};

} // namespace app
