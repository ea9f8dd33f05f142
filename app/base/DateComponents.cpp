#include "app/base/DateComponents.h"

#include <QLocale>

namespace app {

namespace {

QDate localDate(const QDateTime& date)
{
    return date.toLocalTime().date();
}

QTime localTime(const QDateTime& date)
{
    return date.toLocalTime().time();
}

struct WeekRule
{
    int firstDay;    // 0 Sunday ... 6 Saturday
    int minimumDays; // days a first week must hold
};

WeekRule weekRule()
{
    const int first = QLocale().firstDayOfWeek() % 7;
    return {first, first == 1 ? 4 : 1};
}

// The first day of week 1 of the period that begins on `periodStart`.
QDate firstWeekStart(const QDate& periodStart, const WeekRule& rule)
{
    const int offset = (periodStart.dayOfWeek() % 7 - rule.firstDay + 7) % 7;
    const QDate start = periodStart.addDays(-offset);
    return 7 - offset >= rule.minimumDays ? start : start.addDays(7);
}

qint64 weekNumber(const QDate& date, const QDate& week1Start)
{
    const qint64 days = week1Start.daysTo(date);
    return (days >= 0 ? days / 7 : (days - 6) / 7) + 1;
}

// Week of the year and the year it belongs to: the first days of January may
// fall in the last week of the year before, the last days of December in week 1
// of the next.
std::pair<qint64, qint64> yearWeek(const QDateTime& dateTime)
{
    const WeekRule rule = weekRule();
    const QDate date = localDate(dateTime);
    const int y = date.year();
    const QDate next = firstWeekStart(QDate(y + 1, 1, 1), rule);
    if (date >= next)
        return {y + 1, 1};
    const QDate current = firstWeekStart(QDate(y, 1, 1), rule);
    if (date < current)
        return {y - 1, weekNumber(date, firstWeekStart(QDate(y - 1, 1, 1), rule))};
    return {y, weekNumber(date, current)};
}

} // namespace

qint64 era(const QDateTime& date)
{
    return localDate(date).year() > 0 ? 1 : 0;
}

qint64 year(const QDateTime& date)
{
    return localDate(date).year();
}

qint64 month(const QDateTime& date)
{
    return localDate(date).month();
}

qint64 day(const QDateTime& date)
{
    return localDate(date).day();
}

qint64 hour(const QDateTime& date)
{
    return localTime(date).hour();
}

qint64 minute(const QDateTime& date)
{
    return localTime(date).minute();
}

qint64 second(const QDateTime& date)
{
    return localTime(date).second();
}

qint64 nanosecond(const QDateTime& date)
{
    return qint64(localTime(date).msec()) * 1000000;
}

qint64 weekday(const QDateTime& date)
{
    return localDate(date).dayOfWeek() % 7 + 1;
}

qint64 weekdayOrdinal(const QDateTime& date)
{
    return (localDate(date).day() - 1) / 7 + 1;
}

qint64 quarter(const QDateTime& date)
{
    return (localDate(date).month() - 1) / 3 + 1;
}

qint64 weekOfMonth(const QDateTime& date)
{
    const QDate d = localDate(date);
    return weekNumber(d, firstWeekStart(QDate(d.year(), d.month(), 1), weekRule()));
}

qint64 weekOfYear(const QDateTime& date)
{
    return yearWeek(date).second;
}

qint64 yearForWeekOfYear(const QDateTime& date)
{
    return yearWeek(date).first;
}

} // namespace app
