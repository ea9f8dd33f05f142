#include "engine/views/ZTDisplayLink.h"

#include "tests/support/LogLines.h"
#include "tests/support/QtApp.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <vector>

using engine::ZTDisplayLink;

namespace {

// A clock that moves on by `step` seconds each time a refresh reads it, so
// the step stands for the display's refresh period whatever the real pace.
struct ZTDisplayLinkFakeClock
{
    double now = 1000;
    double step = 1.0 / 60;
    int reads = 0;

    ZTDisplayLink::Clock clock()
    {
        return [this] {
            ++reads;
            now += step;
            return now;
        };
    }
};

struct ZTDisplayLinkCalls
{
    std::vector<double> times;

    ZTDisplayLink::Hander hander(ZTDisplayLink* expectedLink)
    {
        return [this, expectedLink](ZTDisplayLink* link, double time) {
            EXPECT_EQ(link, expectedLink);
            times.push_back(time);
        };
    }
};

QScreen* ztDisplayLinkScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !(screen->refreshRate() > 0))
        return nullptr;
    return screen;
}

} // namespace

TEST(ZTDisplayLinkTest, CallsNoMoreOftenThanTheRateWhateverTheRefresh)
{
    QScreen* screen = ztDisplayLinkScreen();
    ASSERT_NE(screen, nullptr);
    struct Case
    {
        double refreshHertz;
        float fps;
    };
    const Case cases[] = {{30, 30}, {60, 30}, {120, 30}, {240, 30}, {60, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refreshHertz << " Hz at fps " << c.fps);
        ZTDisplayLinkFakeClock clock;
        clock.step = 1.0 / c.refreshHertz;
        ZTDisplayLink link(screen, clock.clock());
        link.setFps(c.fps);
        ZTDisplayLinkCalls calls;
        link.startWithHander(calls.hander(&link));
        ASSERT_TRUE(vdtest::waitUntil([&] { return clock.reads >= 36; }));
        link.stop();

        ASSERT_GE(calls.times.size(), 2u);
        const double limit = 1.0 / c.fps;
        // Nothing was called before: the first refresh calls.
        EXPECT_DOUBLE_EQ(calls.times.front(), 1000 + clock.step);
        // Then each call comes on the first refresh past the limit.
        for (size_t i = 1; i < calls.times.size(); ++i) {
            const double gap = calls.times[i] - calls.times[i - 1];
            EXPECT_GT(gap, limit);
            EXPECT_LE(gap, limit + clock.step * 1.001);
        }
        EXPECT_DOUBLE_EQ(link.lastTimeInterval(), calls.times.back());
    }
}

TEST(ZTDisplayLinkTest, PauseAndStartResumeFromTheLastCall)
{
    QScreen* screen = ztDisplayLinkScreen();
    ASSERT_NE(screen, nullptr);
    ZTDisplayLinkFakeClock clock;
    clock.step = 0.01;
    ZTDisplayLink link(screen, clock.clock());
    ZTDisplayLinkCalls calls;
    link.startWithHander(calls.hander(&link));
    ASSERT_TRUE(vdtest::waitUntil([&] { return calls.times.size() >= 2; }));

    for (auto halt : {&ZTDisplayLink::pause, &ZTDisplayLink::stop}) {
        (link.*halt)();
        const int readsWhenHalted = clock.reads;
        const size_t callsWhenHalted = calls.times.size();
        const double last = link.lastTimeInterval();
        vdtest::spin(100);
        EXPECT_EQ(clock.reads, readsWhenHalted);
        EXPECT_DOUBLE_EQ(link.lastTimeInterval(), last);

        // The clock stood still while halted, so refreshes after the start
        // come soon after the last call: the limit still counts from it.
        clock.now = last;
        link.start();
        ASSERT_TRUE(vdtest::waitUntil([&] { return calls.times.size() > callsWhenHalted; }));
        EXPECT_GT(calls.times[callsWhenHalted] - last, 1.0 / 30);
    }
}

TEST(ZTDisplayLinkTest, WithoutADisplayLogsOnceAndNeverCalls)
{
    vdtest::LogLines log;
    ZTDisplayLinkFakeClock clock;
    ZTDisplayLink link(nullptr, clock.clock());
    EXPECT_EQ(log.containing(QStringLiteral("DisplayLink created with error:")).size(), 1);
    EXPECT_EQ(link.fps(), 30.0f);

    int calls = 0;
    link.startWithHander([&](ZTDisplayLink*, double) { ++calls; });
    vdtest::spin(100);
    link.pause();
    link.start();
    vdtest::spin(50);
    link.stop();
    EXPECT_EQ(clock.reads, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(link.lastTimeInterval(), 0.0);
    EXPECT_EQ(log.containing(QStringLiteral("DisplayLink created with error:")).size(), 1);
}

TEST(ZTDisplayLinkTest, NewLinkForTheMainDisplayIsStopped)
{
    const auto link = ZTDisplayLink::displayLink();
    int calls = 0;
    link->setHander([&](ZTDisplayLink*, double) { ++calls; });
    vdtest::spin(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(link->fps(), 30.0f);
    link->start();
    EXPECT_TRUE(vdtest::waitUntil([&] { return calls > 0; }));
    EXPECT_GT(link->lastTimeInterval(), 0.0);
}
