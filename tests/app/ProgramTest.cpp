#include "platform/display/WindowList.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserFolders.h"
#include "platform/ui/ServiceRequest.h"
#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The program as the desktop starts it, in a home and runtime folder of the
// test's own.
class ProgramTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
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
        return vdtest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }

    std::optional<platform::WindowInfo> homeWindowOf(qint64 pid) const
    {
        for (const platform::WindowInfo& info : platform::WindowList::windows()) {
            if (info.ownerPID == pid && info.name == "Vidlark Dedudo")
                return info;
        }
        return std::nullopt;
    }

    QProcessEnvironment environment;
};

TEST_F(ProgramTest, StartsOnceShowsItsHomeWindowAndQuitsCleanly)
{
    // Thumbnails left from an earlier run; quitting removes them.
    const QString thumbs =
        QDir(platform::userFolder(platform::UserFolder::Temporary)).filePath("Cache Sources/Thumbs");
    ASSERT_TRUE(vdtest::writeFile(QDir(thumbs).filePath("frame.jpg")));

    QProcess program;
    start(program);
    ASSERT_TRUE(vdtest::waitUntil([&] { return QFileInfo::exists(socketPath()); }, 20000))
        << "the program did not become the running instance";

    // The home window appears, when a window manager lists windows.
    if (!platform::WindowList::windows().isEmpty() ||
        vdtest::waitUntil([] { return !platform::WindowList::windows().isEmpty(); }, 10000)) {
        EXPECT_TRUE(vdtest::waitUntil(
            [&] {
                const auto window = homeWindowOf(program.processId());
                return window && window->isOnScreen;
            },
            10000));
    }

    // A later start hands its request over and ends at once: a file the
    // editor does not take (sound alone) becomes a job of the converter,
    // which shows.
    const QString stream = home.filePath("voice.m4a");
    ASSERT_TRUE(vdtest::makeMedia(stream, {.seconds = 1, .audioFrequency = 440, .video = false}));
    QProcess later;
    start(later, {"--convert", stream});
    ASSERT_TRUE(finishes(later));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(program.state(), QProcess::Running);
    const QString jobList =
        QDir(platform::userFolder(platform::UserFolder::Library)).filePath("Vidlark Dedudo Converter.data");
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            QFile file(jobList);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(stream.toUtf8());
        },
        10000));
    if (!platform::WindowList::windows().isEmpty()) {
        EXPECT_TRUE(vdtest::waitUntil(
            [&] {
                int shown = 0;
                for (const platform::WindowInfo& info : platform::WindowList::windows())
                    shown += info.ownerPID == program.processId() && info.isOnScreen;
                return shown >= 2;
            },
            10000))
            << "the converter window beside the home window";
    }

    program.terminate();
    ASSERT_TRUE(finishes(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(QFileInfo::exists(thumbs));
}

TEST_F(ProgramTest, RefusesCommandLinesItDoesNotUnderstand)
{
    QProcess program;
    start(program, {"--delete", "/"});
    ASSERT_TRUE(finishes(program));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
}

TEST(DesktopEntryTest, OffersTheEditAndConvertServices)
{
    QFile file(platform::Bundle::mainBundle().pathForResource("vidlark-dedudo", "desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QMap<QString, QString>> groups;
    QString group;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('['))
            group = line.mid(1, line.size() - 2);
        else if (line.contains('='))
            groups[group][line.section('=', 0, 0)] = line.section('=', 1);
    }
    EXPECT_EQ(groups["Desktop Entry"]["Actions"], "edit;convert;");
    for (const QString& service : {QStringLiteral("edit"), QStringLiteral("convert")}) {
        SCOPED_TRACE(service.toStdString());
        const QString exec = groups["Desktop Action " + service]["Exec"];
        QStringList arguments = exec.split(' ');
        ASSERT_EQ(arguments.takeFirst(), "vidlark-dedudo");
        arguments.replaceInStrings("%f", "/videos/Demo.mov");
        const auto request = platform::ServiceRequest::fromArguments(arguments, "/");
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->userData, service);
        EXPECT_EQ(request->url, "file:///videos/Demo.mov");
    }
    // The program itself opens the file it is given for playing.
    EXPECT_EQ(groups["Desktop Entry"]["Exec"], "vidlark-dedudo %f");
    EXPECT_TRUE(groups["Desktop Entry"]["MimeType"].split(';').contains("video/mp4"));
}

} // namespace
