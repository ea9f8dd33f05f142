#include "app/core/AppDelegate.h"
#include "app/core/LiveMenuNeighbours.h"
#include "app/core/LiveNeighbours.h"
#include "app/editor/EditWindow.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/ExportWindow.h"
#include "app/editor/QVUndoManager.h"
#include "app/home/ViewController.h"
#include "app/library/PlayerHandOffs.h"
#include "app/ui/FileNotFoundWindow.h"
#include "engine/model/QVProjectManager.h"
#include "platform/ui/ServiceRequest.h"
#include "platform/ui/SingleInstanceChannel.h"

#include "tests/app/core/LaterStart.h"
#include "tests/app/home/HomePromptsAnswered.h"

#include "support/DecodedPlayerItems.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace app {

namespace {

const LaunchTimings kLaunchedEditorTimings{0.05, 0.005, 1, 0.02};

// The program launched in the test's process with the neighbours it runs
// with, listening for later starts on a socket of the test's own, and the
// first-run prompts answered beforehand; a 1920x1080 pattern with a tone to
// open.
class LaunchedEditorEntriesTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        vdtest::answerHomePrompts();
        engine::QVProjectManager::defaultManager().setProjectDirectory(home.filePath("projects"));
        channel = std::make_unique<platform::SingleInstanceChannel>(home.filePath("instance.socket"));
        ASSERT_EQ(channel->listen(), platform::SingleInstanceChannel::ListenResult::Listening);
        delegate = std::make_unique<AppDelegate>(std::make_shared<LiveNeighbours>(*channel),
                                                 std::make_shared<LiveMenuNeighbours>(), kLaunchedEditorTimings);
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(vdtest::waitUntil([&] { return delegate->window()->isVisible(); }));
        movie = recording("clip.mp4");
    }
    void TearDown() override
    {
        vdtest::deleteTopLevels<EditWindow>();
        EditWindow::setCurrentWindow(nullptr);
        delegate.reset();
        channel.reset();
        EditorHandOffs::shared().setMenuItemEnabled = nullptr;
        PlayerHandOffs::shared() = PlayerHandOffs::defaults();
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
        vdtest::waitForMainQueueDelay(EditWindow::kStatusNoticeDelay);
    }

    QString recording(const QString& name)
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(vdtest::makeMedia(path, {.seconds = 2, .width = 1920, .height = 1080, .audioFrequency = 440}));
        return path;
    }

    // A later start of the program with "--edit <file>".
    bool startAgainToEdit(const QString& path)
    {
        return startAgainWith(*channel, {platform::ServiceRequest::kEditUserData, QUrl::fromLocalFile(path).toString()});
    }

    // The current editor, once one is up.
    static QPointer<EditWindow> openedEditor()
    {
        vdtest::waitUntil([] { return EditWindow::currentWindow() && EditWindow::currentWindow()->isVisible(); },
                          10000);
        return EditWindow::currentWindow();
    }

    // The editor is up on the file, its project bound to the canvas, and
    // the program counts it: the home is busy and Save is on.
    void expectEditing(const QPointer<EditWindow>& editor, const QString& path)
    {
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->videoPath(), path);
        const engine::QVProjectPtr project = editor->project();
        ASSERT_TRUE(project);
        ASSERT_EQ(project->assetClips().size(), 1);
        EXPECT_EQ(project->assetClips().first()->filePath(), path);
        EXPECT_EQ(project->videoSize(), QSizeF(1920, 1080));
        EXPECT_EQ(engine::QVProjectManager::defaultManager().currentProject(), project);
        ASSERT_TRUE(editor->projectEditView());
        EXPECT_EQ(editor->projectEditView()->project(), project);
        EXPECT_TRUE(vdtest::waitUntil(
            [&] { return delegate->viewController()->operateType() & ViewController::EditorBusy; }))
            << "the home counts the editor busy";
        EXPECT_TRUE(delegate->menu()->saveMenuItem->isEnabled());
    }

    std::unique_ptr<platform::SingleInstanceChannel> channel;
    vdtest::DecodedPlayerItems playerItems;
    std::unique_ptr<AppDelegate> delegate;
    QString movie;
};

} // namespace

TEST_F(LaunchedEditorEntriesTest, EditVideoEditorOpensTheChosenFileAndThenBringsTheEditorForward)
{
    QAction* item = delegate->menu()->action(QStringLiteral("editAction"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Video Editor");
    item->trigger();
    QFileDialog* chooser = delegate->viewController()->editFileDialog();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    chooser->selectFile(movie);
    QMetaObject::invokeMethod(chooser, "accept");

    const QPointer<EditWindow> editor = openedEditor();
    expectEditing(editor, movie);

    // With an editor up, the item only brings it forward.
    editor->showMinimized();
    ASSERT_TRUE(vdtest::waitUntil([&] { return editor->isMinimized(); }));
    item->trigger();
    EXPECT_EQ(delegate->viewController()->editFileDialog(), nullptr);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !editor->isMinimized(); }));
    EXPECT_EQ(EditWindow::currentWindow(), editor);

    editor->close();
    ASSERT_TRUE(vdtest::waitDeleted(editor));
    EXPECT_TRUE(vdtest::waitUntil(
        [&] { return !(delegate->viewController()->operateType() & ViewController::EditorBusy); }))
        << "the home is free once the editor closed";
    EXPECT_FALSE(delegate->menu()->saveMenuItem->isEnabled());
}

TEST_F(LaunchedEditorEntriesTest, AnEditRequestOfALaterStartOpensTheFileOnceTheCurrentEditorGaveWay)
{
    ASSERT_TRUE(startAgainToEdit(movie));
    const QPointer<EditWindow> first = openedEditor();
    expectEditing(first, movie);
    const QString firstFolder = first->projectPath();
    // An edit: an unchanged editor would give way unasked.
    app::QVUndoManager::defaultManager().addSource(first->project()->assetClips().first());

    // A second request asks the editor on screen to give way; its Delete
    // throws the first project away and the new file opens.
    const QString other = recording("other.mp4");
    ASSERT_TRUE(startAgainToEdit(other));
    FileNotFoundWindow* question = nullptr;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (question = vdtest::shownTopLevel<FileNotFoundWindow>()); }));
    EXPECT_EQ(question->otherBtn()->text(), "Delete");
    EXPECT_EQ(EditWindow::currentWindow(), first) << "nothing opens before the answer";
    vdtest::click(question->otherBtn());

    EXPECT_TRUE(vdtest::waitDeleted(first));
    EXPECT_TRUE(vdtest::waitUntil([&] { return !QFileInfo::exists(firstFolder); }));
    const QPointer<EditWindow> second = openedEditor();
    ASSERT_NE(second, nullptr);
    expectEditing(second, other);
}

TEST_F(LaunchedEditorEntriesTest, EditExportOpensTheCurrentEditorsExportDialogWhileAnEditorIsUp)
{
    QAction* item = delegate->menu()->exportMenuItem;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "exportAction");
    EXPECT_FALSE(item->isEnabled()) << "no editor yet";
    ASSERT_TRUE(startAgainToEdit(movie));
    const QPointer<EditWindow> editor = openedEditor();
    expectEditing(editor, movie);
    EXPECT_TRUE(item->isEnabled());

    // The dialog runs modally inside the item's action: it is looked at and
    // dismissed from a timer.
    QString shownName;
    bool exportingWhileShown = false;
    QTimer dismiss;
    dismiss.setInterval(100);
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        ExportWindow* dialog = ExportWindow::window();
        if (!dialog->isVisible())
            return;
        dismiss.stop();
        shownName = dialog->nameLabel()->text();
        exportingWhileShown = editor->isExporting();
        dialog->cancelExport();
    });
    dismiss.start();
    item->trigger();
    EXPECT_EQ(shownName, "clip-vidlark");
    EXPECT_TRUE(exportingWhileShown);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !editor->isExporting(); })) << "Cancel leaves exporting mode";

    editor->closeProject();
    ASSERT_TRUE(vdtest::waitDeleted(editor));
    EXPECT_FALSE(item->isEnabled()) << "off once the editor is gone";
}

} // namespace app
