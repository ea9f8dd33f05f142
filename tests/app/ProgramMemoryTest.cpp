#include "ProgramFixture.h"

#include "support/MediaFixture.h"
#include "support/ProcessMemory.h"
#include "support/WindowManagerRequests.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using ProgramMemoryTest = vdtest::ProgramFixture;

// The editor's window title.
const QString kEditorName = QStringLiteral("Edit");

TEST_F(ProgramMemoryTest, OpeningAndClosingProjectsInTheEditorKeepsItsMemory)
{
    const QString recording = home.filePath("take.mp4");
    ASSERT_TRUE(vdtest::makeMedia(recording, {.seconds = 2, .width = 1920, .height = 1080, .audioFrequency = 440}));

    QProcess program;
    start(program);
    ASSERT_TRUE(vdtest::waitUntil([&] { return QFileInfo::exists(socketPath()); }, 20000))
        << "the program did not become the running instance";
    ASSERT_TRUE(vdtest::waitUntil([&] { return windowOf(program.processId(), kHomeWindowName).has_value(); }, 20000));

    // The recording opens in the editor (a project made for it), which is
    // then closed as a user closes it: unchanged, it goes without a prompt
    // and takes its project along.
    const auto openAndClose = [&](int round) {
        SCOPED_TRACE(round);
        QProcess request;
        start(request, {"--edit", recording});
        ASSERT_TRUE(finishes(request));
        ASSERT_EQ(request.exitCode(), 0);
        std::optional<platform::WindowInfo> editor;
        ASSERT_TRUE(vdtest::waitUntil(
            [&] {
                editor = windowOf(program.processId(), kEditorName);
                return editor && editor->isOnScreen;
            },
            20000))
            << "the editor did not show";
        ASSERT_TRUE(vdtest::askWindowManagerToClose(editor->number));
        ASSERT_TRUE(vdtest::waitUntil([&] { return !windowOf(program.processId(), kEditorName); }, 20000))
            << "the editor did not close";
    };

    openAndClose(1);
    ASSERT_FALSE(HasFatalFailure());
    const double afterFirst = vdtest::processMemoryMB("VmRSS", program.processId());
    ASSERT_GT(afterFirst, 0);
    for (int round = 2; round <= 20; ++round) {
        openAndClose(round);
        ASSERT_FALSE(HasFatalFailure());
    }
    // A closed editor's players and pictures go on worker threads a moment
    // after its window: the memory comes back once they have gone.
    double afterLast = 0;
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            afterLast = vdtest::processMemoryMB("VmRSS", program.processId());
            return afterLast - afterFirst < 20.0;
        },
        20000))
        << "resident after the first project: " << afterFirst << " MB, after the twentieth: " << afterLast
        << " MB";

    program.terminate();
    ASSERT_TRUE(finishes(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
