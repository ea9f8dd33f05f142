#include "support/QtApp.h"

#include "support/NetworkNamespace.h"
#include "support/TestDesktop.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LeakCheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

#include <gtest/gtest.h>

namespace vdtest {

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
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

bool waitForMainQueue(int timeoutMs)
{
    auto reached = std::make_shared<bool>(false);
    platform::Dispatch::main()->async([reached] { *reached = true; });
    return waitUntil([&] { return *reached; }, timeoutMs);
}

bool waitForMainQueueDelay(double seconds, int timeoutMs)
{
    auto passed = std::make_shared<bool>(false);
    platform::Dispatch::main()->after(seconds, [passed] { *passed = true; });
    return waitUntil([&] { return *passed; }, timeoutMs);
}

void spin(int ms)
{
    waitUntil([] { return false; }, ms);
}

bool hasDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace vdtest

int main(int argc, char** argv)
{
    vdtest::enterOwnNetworkNamespace();
    vdtest::enterTestDesktop();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::checkForLeaksWhileLibrariesAreLoaded();
    return result;
}
