#include "app/capture/RecordTimer.h"
#include "app/capture/TimerInputView.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <limits>

namespace app {

using namespace app;

TEST(RecordTimer, ReportsAtOnceThenEveryTwentiethOfASecond)
{
    auto clock = RecordTimer::timer();
    QList<unsigned long> whole;
    QList<double> fractions;
    clock->startTimerWithBlock([&](unsigned long s) { whole.append(s); });
    clock->setRecordFloatTimerHander([&](double s) { fractions.append(s); });
    EXPECT_TRUE(whole.isEmpty()); // queued for the main queue, not called inline
    ASSERT_TRUE(vdtest::waitUntil([&] { return !whole.isEmpty(); }));
    EXPECT_EQ(whole.first(), 0u);

    // The first report and 21 ticks: at least 21 intervals of 0.05 s have
    // passed (less the wall clock's millisecond rounding), however late a busy
    // machine delivered them.
    constexpr int kReports = 22;
    ASSERT_TRUE(vdtest::waitUntil([&] { return whole.size() >= kReports; }));
    clock->stop();
    ASSERT_EQ(fractions.size(), whole.size());
    EXPECT_GE(fractions.last(), (kReports - 1) * RecordTimer::kIntervalMs / 1000.0 - 0.002);
    EXPECT_GE(whole.last(), 1u);
    for (qsizetype i = 1; i < whole.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(fractions[i], fractions[i - 1]);
        EXPECT_GE(whole[i], whole[i - 1]);
        EXPECT_LE(double(whole[i]), fractions[i]); // whole seconds truncate
    }
}

TEST(RecordTimer, ATickQueuedBeforeTheStopIsStillDelivered)
{
    auto clock = RecordTimer::timer();
    QList<unsigned long> whole;
    clock->startTimerWithBlock([&](unsigned long s) { whole.append(s); });
    clock->stop(); // the first report is on the main queue already
    EXPECT_FALSE(clock->isRunning());
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(whole, QList<unsigned long>{0});
}

TEST(RecordTimer, WholeSecondsTruncate)
{
    EXPECT_EQ(RecordTimer::wholeSeconds(100.0, 101.99), 1u);
    EXPECT_EQ(RecordTimer::wholeSeconds(100.0, 100.0), 0u);
    EXPECT_EQ(RecordTimer::wholeSeconds(100.0, 99.0), 0u);
}

TEST(TimerInputView, ShowsAndReadsSeconds)
{
    TimerInputView view;
    struct Case
    {
        qint64 seconds;
        const char* h;
        const char* m;
        const char* s;
    };
    for (const Case& c :
         {Case{-1, "00", "00", "00"}, Case{std::numeric_limits<qint64>::max(), "00", "00", "00"},
          Case{3600 + 120 + 5, "01", "02", "05"}, Case{86400 + 3600 + 61, "25", "01", "01"},
          Case{100 * 3600, "100", "00", "00"}}) {
        SCOPED_TRACE(c.seconds);
        view.setSeconds(c.seconds);
        EXPECT_EQ(view.hourTF()->text(), c.h);
        EXPECT_EQ(view.minTF()->text(), c.m);
        EXPECT_EQ(view.secTF()->text(), c.s);
    }
    view.hourTF()->setText("01");
    view.minTF()->setText("02");
    view.secTF()->setText("05");
    EXPECT_EQ(view.seconds(), 3725);
    view.secTF()->setText("x7");
    EXPECT_EQ(view.seconds(), 3720);
}

TEST(TimerInputView, TypingKeepsFieldsInRange)
{
    TimerInputView view;
    struct Case
    {
        QLineEdit* field;
        const char* typed;
        const char* kept;
    };
    for (const Case& c : {Case{view.secTF(), "123", "12"}, Case{view.minTF(), "75", "59"},
                          Case{view.hourTF(), "30", "23"}, Case{view.secTF(), "42", "42"}}) {
        SCOPED_TRACE(c.typed);
        view.textShouldBeginEditing(c.field);
        EXPECT_EQ(view.selectedTF(), c.field);
        c.field->setText(c.typed);
        view.textDidChange();
        EXPECT_EQ(c.field->text(), c.kept);
    }
}

TEST(TimerInputView, ButtonsStepTheSelectedFieldWithinBounds)
{
    TimerInputView view;
    view.setSeconds(23 * 3600 + 59);
    view.upAction(); // nothing selected: nothing changes
    view.downAction();
    EXPECT_EQ(view.seconds(), 23 * 3600 + 59);

    view.textShouldBeginEditing(view.secTF());
    view.upAction();
    EXPECT_EQ(view.secTF()->text(), "59");
    view.textShouldBeginEditing(view.hourTF());
    view.upAction();
    EXPECT_EQ(view.hourTF()->text(), "23");
    view.textShouldBeginEditing(view.minTF());
    view.downAction();
    EXPECT_EQ(view.minTF()->text(), "00");
    view.upAction();
    view.upAction();
    EXPECT_EQ(view.minTF()->text(), "02");
}

} // namespace app
