#pragma once

#include "platform/display/WindowList.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace vdtest {

// The program as the desktop starts it, in a home and runtime folder of the
// test's own.
class ProgramFixture : public TempHomeTest
{
protected:
    static inline const QString kHomeWindowName = QStringLiteral("Vidlark Dedudo");

    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs the test display";
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder());
    }

    QString runtimeFolder() const { return home.filePath("runtime"); }
    QString socketPath() const { return QDir(runtimeFolder()).filePath("vidlark-dedudo.instance"); }

    void start(QProcess& process, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(VD_PROGRAM_PATH, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Waits for a process while the event loop runs.
    static bool finishes(QProcess& process, int timeoutMs = 20000)
    {
        return waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }

    // The window of that title that the process shows, if any.
    static std::optional<platform::WindowInfo> windowOf(qint64 pid, const QString& name)
    {
        for (const platform::WindowInfo& info : platform::WindowList::windows()) {
            if (info.ownerPID == pid && info.name == name)
                return info;
        }
        return std::nullopt;
    }

    QProcessEnvironment environment;
};

} // namespace vdtest
