#include "app/airplay/StreamPortCounter.h"

#include "support/ChildTestRun.h"

#include <gtest/gtest.h>

namespace {

constexpr char kCountVariable[] = "VD_STREAM_PORT_COUNTER_CHILD";

// The counter belongs to the whole program and never goes back, so it is
// counted in a program of its own, which leaves this one's untouched for
// its sessions: the first two ports, whether every port after them was one
// more than the one before up to 65535, and the two after that.
TEST(StreamPortCounterChild, CountsThroughEveryPort)
{
    if (qEnvironmentVariableIsEmpty(kCountVariable))
        GTEST_SKIP() << "runs only as the child process of StreamPortCounter";
    const quint16 first = app::StreamPortCounter::nextPort();
    const quint16 second = app::StreamPortCounter::nextPort();
    quint16 previous = second;
    bool stepsByOne = true;
    while (stepsByOne && previous != 65535) {
        const quint16 port = app::StreamPortCounter::nextPort();
        stepsByOne = port == previous + 1;
        previous = port;
    }
    const quint16 wrapped = app::StreamPortCounter::nextPort();
    const quint16 afterWrap = app::StreamPortCounter::nextPort();
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("ports"),
        {QStringLiteral("first=%1").arg(first), QStringLiteral("second=%1").arg(second),
         QStringLiteral("stepsByOne=%1").arg(int(stepsByOne)), QStringLiteral("wrapped=%1").arg(wrapped),
         QStringLiteral("afterWrap=%1").arg(afterWrap)});
}

// A fresh program counts from 4243 upward, through 65535 to 1024 again,
// never to a port below 1024.
TEST(StreamPortCounter, CountsFrom4243AndWrapsPastTheSystemsPorts)
{
    vdtest::ChildTestRun child(QStringLiteral("StreamPortCounterChild.CountsThroughEveryPort"),
                               kCountVariable, QStringLiteral("1"));
    const auto report = child.waitForReport(QStringLiteral("ports"), 30000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value("first"), "4243");
    EXPECT_EQ(report->value("second"), "4244");
    EXPECT_EQ(report->value("stepsByOne"), "1");
    EXPECT_EQ(report->value("wrapped"), "1024");
    EXPECT_EQ(report->value("afterWrap"), "1025");
}

} // namespace
