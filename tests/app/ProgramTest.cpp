#include "ProgramFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserFolders.h"
#include "platform/ui/ServiceRequest.h"
#include "support/Files.h"
#include "support/MediaFixture.h"

#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace {

using ProgramTest = vdtest::ProgramFixture;

TEST_F(ProgramTest, StartsOnceShowsItsHomeWindowAndQuitsCleanly)
{
    // Thumbnails of a run that crashed: the start removes them. Those of an
    // instance that runs (this test's) stay.
    const QDir shared(platform::userFolder(platform::UserFolder::UserTemporary));
    const QString crashed = shared.filePath("99-crashed");
    ASSERT_TRUE(vdtest::writeFile(QDir(crashed).filePath("Cache Sources/Thumbs/a/frame.jpg")));
    const QString ours = platform::userFolder(platform::UserFolder::Temporary);
    ASSERT_TRUE(vdtest::writeFile(QDir(ours).filePath("Cache Sources/Thumbs/b/frame.jpg")));

    QProcess program;
    start(program);
    ASSERT_TRUE(vdtest::waitUntil([&] { return QFileInfo::exists(socketPath()); }, 20000))
        << "the program did not become the running instance";
    EXPECT_TRUE(vdtest::waitUntil([&] { return !QFileInfo::exists(crashed); }, 20000));

    // The home window appears, when a window manager lists windows.
    std::optional<platform::WindowInfo> homeWindow;
    if (!platform::WindowList::windows().isEmpty() ||
        vdtest::waitUntil([] { return !platform::WindowList::windows().isEmpty(); }, 10000)) {
        EXPECT_TRUE(vdtest::waitUntil(
            [&] {
                homeWindow = windowOf(program.processId(), kHomeWindowName);
                return homeWindow && homeWindow->isOnScreen;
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
    // The home window steps aside for the converter's: both at once on
    // screen is only a moment.
    if (homeWindow) {
        EXPECT_TRUE(vdtest::waitUntil(
            [&] {
                for (const platform::WindowInfo& info : platform::WindowList::windows()) {
                    if (info.ownerPID == program.processId() && info.number != homeWindow->number && info.isOnScreen)
                        return true;
                }
                return false;
            },
            10000))
            << "the converter window";
        EXPECT_TRUE(vdtest::waitUntil(
            [&] {
                const auto window = platform::WindowList::window(homeWindow->number);
                return window && !window->isOnScreen;
            },
            10000))
            << "the home window stays";
    }

    program.terminate();
    ASSERT_TRUE(finishes(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    // The program's own temporary folder went with it.
    EXPECT_EQ(shared.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QFileInfo(ours).fileName()});
    EXPECT_TRUE(QFileInfo::exists(QDir(ours).filePath("Cache Sources/Thumbs/b/frame.jpg")));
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
