#include "support/QtApp.h"
#include "support/TimeFactor.h"

#include "platform/foundation/Dispatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace vdtest {

namespace {

// Spins the event loop until `done` answers true or `timeoutMs` passes.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace

int timeFactor()
{
    return VD_TEST_TIME_SCALE;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return spinUntil(done, timeoutMs * timeFactor());
}

bool waitForMainQueue(int timeoutMs)
{
    auto reached = std::make_shared<bool>(false);
    platform::Dispatch::main()->async([reached] { *reached = true; });
    return waitUntil([&] { return *reached; }, timeoutMs);
}

bool waitForMainQueueDelay(double seconds, int timeoutMs)
{
    // A delay's timer that fires a little early arms itself again for the
    // millisecond that is left: a margin keeps ours behind one of the same
    // length started just before it. Delays of none run in the order they
    // were asked for, which a margin would upset.
    constexpr double kMarginSeconds = 0.002;
    auto passed = std::make_shared<bool>(false);
    platform::Dispatch::main()->after(seconds > 0 ? seconds + kMarginSeconds : 0.0, [passed] { *passed = true; });
    return waitUntil([&] { return *passed; }, timeoutMs);
}

void spin(int ms)
{
    spinUntil([] { return false; }, ms);
}

bool hasDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace vdtest
