#include "app/recorders/ScheduleRules.h"

#include "platform/foundation/Localized.h"

#include <algorithm>

namespace app {

namespace {

constexpr qint64 kScheduleSecondsPerDay = 24 * 3600;

// The moment the local clock shows `time` on `date`. Qt has no such moment
// when the clocks skip that time; a date moved onto it by whole days comes
// out past the change instead, which is the moment meant.
QDateTime wallClockMoment(const QDate& date, const QTime& time)
{
    const QDateTime exact(date, time);
    if (exact.isValid())
        return exact;
    return QDateTime(date.addDays(-1), time).addDays(1);
}

// `format` holds "%02lu" three times: hours, minutes and seconds.
QString scheduleClockText(const QString& format, qint64 seconds)
{
    const auto s = static_cast<unsigned long>(std::max<qint64>(seconds, 0));
    return QString::asprintf(format.toUtf8().constData(), s / 3600, (s % 3600) / 60, s % 60);
}

} // namespace

QDateTime ScheduleRules::startDateFor(qint64 startSeconds, const QDateTime& now)
{
    const qint64 secondOfDay =
        ((startSeconds % kScheduleSecondsPerDay) + kScheduleSecondsPerDay) % kScheduleSecondsPerDay;
    const QTime time = QTime(0, 0).addSecs(int(secondOfDay));
    const qint64 nowSecondOfDay = now.time().msecsSinceStartOfDay() / 1000;
    const QDate today = now.date();
    return wallClockMoment(secondOfDay < nowSecondOfDay ? today.addDays(1) : today, time);
}

qint64 ScheduleRules::secondsLeft(const QDateTime& start, const QDateTime& now)
{
    return now.msecsTo(start) / 1000;
}

bool ScheduleRules::startIsDue(qint64 left, bool countdownShown)
{
    return (countdownShown && left < kCountdownLead) || left <= 0;
}

QString ScheduleRules::waitText(qint64 left)
{
    return scheduleClockText(platform::localized("Start after \n%02lu:%02lu:%02lu"), left);
}

QString ScheduleRules::lengthTitle(qint64 recordDuration)
{
    return recordDuration < 1 ? QString()
                              : scheduleClockText(QStringLiteral("%02lu:%02lu:%02lu"), recordDuration);
}

QString ScheduleRules::lengthImage(qint64 recordDuration)
{
    return recordDuration < 1 ? QStringLiteral("record_ic_timing")
                              : QStringLiteral("record_ic_timing_blue_18");
}

ScheduleRules::ToolButtonFrames ScheduleRules::toolButtonFrames(const QRectF& schedule, qreal fittingWidth,
                                                                const QRectF& preferences,
                                                                const QRectF& fileList)
{
    ToolButtonFrames frames{schedule, preferences, fileList};
    frames.schedule.setLeft(schedule.right() - fittingWidth);
    frames.preferences.moveLeft(frames.schedule.left() - kToolButtonGap - preferences.width());
    frames.fileList.moveLeft(frames.preferences.left() - kToolButtonGap - fileList.width());
    return frames;
}

} // namespace app
