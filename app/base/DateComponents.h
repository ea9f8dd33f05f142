#pragma once

#include <QDateTime>

// One calendar component of a date in local time and the Gregorian calendar.
// Weeks follow the default QLocale's first day of the week; a week that
// starts on Monday needs four days of the new year (or month) to count as its
// first week, one that starts on another day needs one (the common regional
// rules). Stateless and thread-safe.
namespace app {

qint64 era(const QDateTime& date); // 1 for years AD, 0 before
qint64 year(const QDateTime& date);
qint64 month(const QDateTime& date);
qint64 day(const QDateTime& date);
qint64 hour(const QDateTime& date);
qint64 minute(const QDateTime& date);
qint64 second(const QDateTime& date);
qint64 nanosecond(const QDateTime& date);
qint64 weekday(const QDateTime& date);        // 1 Sunday ... 7 Saturday
qint64 weekdayOrdinal(const QDateTime& date); // 2 for the second Tuesday of a month
qint64 quarter(const QDateTime& date);
qint64 weekOfMonth(const QDateTime& date); // 0 for days before the month's first full week
qint64 weekOfYear(const QDateTime& date);
qint64 yearForWeekOfYear(const QDateTime& date);

} // namespace app
