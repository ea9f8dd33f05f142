// The main() of every test program, apart from the waits of QtApp.cpp, so
// that programs with a main of their own (the benchmarks) can use those.

#include "support/NetworkNamespace.h"
#include "support/TestDesktop.h"

#include "platform/foundation/LeakCheck.h"

#include <QApplication>

#include <gtest/gtest.h>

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
