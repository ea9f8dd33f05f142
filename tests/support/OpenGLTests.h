#pragma once

#include "platform/gl/GLThread.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Skips the test where the GL thread has no context (Qt's offscreen
// platform, a driver older than OpenGL 3.3).
#define REQUIRE_OPENGL()                                                                                       \
    if (!platform::gl::GLThread::isAvailable())                                                                \
    GTEST_SKIP() << "no OpenGL 3.3 here"

namespace vdtest {

// Runs the tests of this program that match `filter` again in a child on
// Qt's offscreen platform, where there is no OpenGL; true when the child
// ran at least one of them and all passed.
inline bool passesWithoutOpenGL(const QString& filter, QString* output = nullptr)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    child.waitForFinished(120000);
    const QString text = QString::fromLocal8Bit(child.readAll());
    if (output)
        *output = text;
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
           text.contains(QStringLiteral("[  PASSED  ]")) && !text.contains(QStringLiteral("[  PASSED  ] 0 tests")) &&
           !text.contains(QStringLiteral("[  SKIPPED ]"));
}

} // namespace vdtest
