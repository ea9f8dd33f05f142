#include "app/recorders/ScheduleRules.h"

#include <gtest/gtest.h>

#include <ctime>

namespace app {

namespace {

// The local time zone for one case; the previous one comes back after it.
class ScheduleTimeZone
{
public:
    explicit ScheduleTimeZone(const char* zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScheduleTimeZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_wasSet;
    QByteArray m_previous;
};

constexpr qint64 kHour = 3600;

// Where a start lands and how long it is away, in a zone of its own: a start
// earlier in the day than now is tomorrow at the same wall-clock time, also
// across a daylight-saving change; a time the clocks skip comes after the
// change.
TEST(ScheduleRules, StartIsTheNextTimeTheClockShowsIt)
{
    const struct
    {
        const char* what;
        const char* zone;
        QDate today;
        QTime now;
        qint64 start;
        QDate expectedDate;
        QTime expectedTime;
        qint64 expectedLeft;
    } cases[] = {
        {"earlier today: tomorrow",
         "UTC",
         {2024, 6, 12},
         {14, 0},
         13 * kHour,
         {2024, 6, 13},
         {13, 0},
         23 * kHour},
        {"later today",
         "UTC",
         {2024, 6, 12},
         {14, 0},
         15 * kHour + 30,
         {2024, 6, 12},
         {15, 0, 30},
         kHour + 30},
        {"this very second", "UTC", {2024, 6, 12}, {14, 0, 0, 700}, 14 * kHour, {2024, 6, 12}, {14, 0}, 0},
        {"midnight is a start", "UTC", {2024, 6, 12}, {14, 0}, 0, {2024, 6, 13}, {0, 0}, 10 * kHour},
        {"midnight, a second away", "UTC", {2024, 12, 31}, {23, 59, 59}, 0, {2025, 1, 1}, {0, 0}, 1},
        {"clocks go forward tonight",
         "Europe/Berlin",
         {2024, 3, 30},
         {14, 0},
         13 * kHour,
         {2024, 3, 31},
         {13, 0},
         22 * kHour},
        {"clocks go back tonight",
         "Europe/Berlin",
         {2024, 10, 26},
         {14, 0},
         13 * kHour,
         {2024, 10, 27},
         {13, 0},
         24 * kHour},
        {"a skipped time tomorrow",
         "Europe/Berlin",
         {2024, 3, 30},
         {14, 0},
         2 * kHour + 1800,
         {2024, 3, 31},
         {3, 30},
         12 * kHour + 1800},
        {"a skipped time today",
         "Europe/Berlin",
         {2024, 3, 31},
         {1, 0},
         2 * kHour + 1800,
         {2024, 3, 31},
         {3, 30},
         kHour + 1800},
        {"forward in the west too",
         "America/New_York",
         {2024, 3, 9},
         {20, 0},
         19 * kHour,
         {2024, 3, 10},
         {19, 0},
         22 * kHour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScheduleTimeZone zone(c.zone);
        const QDateTime now(c.today, c.now);
        ASSERT_TRUE(now.isValid());
        const QDateTime start = ScheduleRules::startDateFor(c.start, now);
        ASSERT_TRUE(start.isValid());
        EXPECT_EQ(start.date(), c.expectedDate);
        EXPECT_EQ(start.time(), c.expectedTime);
        EXPECT_EQ(ScheduleRules::secondsLeft(start, now), c.expectedLeft);
    }
}

// Wait steps 0.3 s apart towards a start at 10:00:00: with the countdown
// preference Record is pressed at the first step with fewer than four whole
// seconds left, so that the 3 s count ends near the start; without it at the
// first step with no whole second left.
TEST(ScheduleRules, RecordIsPressedAtTheFirstDueStep)
{
    const ScheduleTimeZone zone("UTC");
    const QDate day(2024, 6, 12);
    const QDateTime start = ScheduleRules::startDateFor(10 * kHour, QDateTime(day, QTime(9, 59, 40)));
    const struct
    {
        bool countdown;
        QTime earliest;
    } cases[] = {{true, QTime(9, 59, 56)}, {false, QTime(9, 59, 59)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countdown);
        QDateTime step(day, QTime(9, 59, 40, 50));
        while (!ScheduleRules::startIsDue(ScheduleRules::secondsLeft(start, step), c.countdown))
            step = step.addMSecs(ScheduleRules::kWaitStepMs);
        EXPECT_GE(step.time(), c.earliest);
        EXPECT_LT(step.time(), c.earliest.addMSecs(ScheduleRules::kWaitStepMs));
    }
    // A start that has passed is due whatever the preference.
    EXPECT_TRUE(ScheduleRules::startIsDue(-5, false));
    EXPECT_TRUE(ScheduleRules::startIsDue(-5, true));
}

TEST(ScheduleRules, TextsOfTheWaitAndTheLength)
{
    EXPECT_EQ(ScheduleRules::waitText(23 * kHour + 59 * 60 + 58), "Start after \n23:59:58");
    EXPECT_EQ(ScheduleRules::waitText(-1), "Start after \n00:00:00");

    const struct
    {
        qint64 length;
        const char* title;
        const char* image;
    } lengths[] = {
        {3725, "01:02:05", "record_ic_timing_blue_18"},
        {1, "00:00:01", "record_ic_timing_blue_18"},
        {100 * kHour, "100:00:00", "record_ic_timing_blue_18"},
        {0, "", "record_ic_timing"},
        {-1, "", "record_ic_timing"},
    };
    for (const auto& l : lengths) {
        SCOPED_TRACE(l.length);
        EXPECT_EQ(ScheduleRules::lengthTitle(l.length), l.title);
        EXPECT_EQ(ScheduleRules::lengthImage(l.length), l.image);
    }
}

// The schedule button takes its fitting width from its right edge; the
// preferences and file-list buttons follow it 12 points apart, keeping their
// own sizes and heights.
TEST(ScheduleRules, ToolButtonsStandTwelvePointsApartFromTheRight)
{
    const QRectF schedule(556, 92, 28, 28), preferences(516, 92, 28, 28), fileList(470, 90, 30, 32);
    for (const qreal fitting : {18.0, 28.0, 85.5}) {
        SCOPED_TRACE(fitting);
        const auto frames = ScheduleRules::toolButtonFrames(schedule, fitting, preferences, fileList);
        EXPECT_DOUBLE_EQ(frames.schedule.right(), schedule.right());
        EXPECT_DOUBLE_EQ(frames.schedule.width(), fitting);
        EXPECT_DOUBLE_EQ(frames.schedule.left() - frames.preferences.right(), 12);
        EXPECT_DOUBLE_EQ(frames.preferences.left() - frames.fileList.right(), 12);
        EXPECT_EQ(frames.preferences.size(), preferences.size());
        EXPECT_EQ(frames.fileList.size(), fileList.size());
        EXPECT_DOUBLE_EQ(frames.schedule.top(), schedule.top());
        EXPECT_DOUBLE_EQ(frames.fileList.top(), fileList.top());
    }
}

} // namespace

} // namespace app
