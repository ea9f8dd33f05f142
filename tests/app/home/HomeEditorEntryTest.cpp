#include "HomeControllerFixture.h"

#include "app/editor/EditWindow.h"
#include "app/editor/EditWindowProcessWindow.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVProjectManager.h"

#include "support/DecodedPlayerItems.h"
#include "support/MediaFixture.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMainWindow>

namespace app {

class HomeEditorEntryTest : public HomeControllerTest
{
protected:
    void SetUp() override
    {
        HomeControllerTest::SetUp();
        if (IsSkipped())
            return;
        engine::QVProjectManager::defaultManager().setProjectDirectory(home.filePath("projects"));
    }
    void TearDown() override
    {
        delete EditWindow::currentWindow();
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
        HomeControllerTest::TearDown();
    }

    vdtest::DecodedPlayerItems playerItems;
};

// The editor card asks for a file, the editor opens it, and home stays
// aside while the editor is open.
TEST_F(HomeEditorEntryTest, TheEditorCardOpensTheChosenFileAndKeepsHomeAsideWhileTheEditorIsOpen)
{
    const QString movie = home.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2, .width = 1920, .height = 1080, .audioFrequency = 440}));
    QMainWindow window;
    window.setCentralWidget(controller->view());
    controller->setHomeWindow(&window);
    ASSERT_TRUE(vdtest::showPassive(&window));

    auto* card = controller->view()->findChild<QAbstractButton*>(QStringLiteral("editBtn"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isEnabled());
    card->click();
    QFileDialog* chooser = controller->editFileDialog();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    chooser->selectFile(movie);
    QMetaObject::invokeMethod(chooser, "accept");

    // On the compute path the editor waits for the GPU kernels, behind the
    // loading window.
    if (engine::QVVideoGeneral::isSupportMetal()) {
        ASSERT_TRUE(vdtest::waitUntil([&] { return controller->processWindow() != nullptr; }, 10000));
        const QPointer<EditWindowProcessWindow> loading = controller->processWindow();
        EXPECT_TRUE(loading->isVisible());
        EXPECT_EQ(loading->size(), QSize(400, 106));
        EXPECT_EQ(EditWindow::currentWindow(), nullptr) << "not before the kernels are built";
        ASSERT_TRUE(vdtest::waitUntil([&] { return loading.isNull(); }, 120000));
        EXPECT_EQ(controller->processWindow(), nullptr);
    }
    ASSERT_TRUE(vdtest::waitUntil([] { return EditWindow::currentWindow() != nullptr; }, 10000));
    const QPointer<EditWindow> editor = EditWindow::currentWindow();
    EXPECT_EQ(editor->videoPath(), movie);
    EXPECT_TRUE(vdtest::waitUntil([&] { return editor->isVisible(); }));
    EXPECT_TRUE(vdtest::waitUntil([&] { return controller->operateType() == int(ViewController::EditorBusy); }));
    EXPECT_TRUE(vdtest::waitUntil([&] { return window.isMinimized(); }, 10000));

    // Through the card again the open editor only comes forward.
    editor->showMinimized();
    card->click();
    EXPECT_EQ(EditWindow::currentWindow(), editor);
    EXPECT_EQ(controller->editFileDialog(), nullptr);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !editor->isMinimized(); }));

    editor->close();
    ASSERT_TRUE(vdtest::waitDeleted(editor));
    EXPECT_TRUE(vdtest::waitUntil([&] { return controller->operateType() == 0; }));
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window.isMinimized(); }, 10000));
}

// Closing the loading window before the kernels are built brings the home
// window back and opens no editor.
TEST_F(HomeEditorEntryTest, ClosingTheLoadingWindowBringsHomeBackInsteadOfTheEditor)
{
    if (!engine::QVVideoGeneral::isSupportMetal())
        GTEST_SKIP() << "the loading window shows only on the compute path";
    const QString movie = home.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1}));
    QMainWindow window;
    window.setCentralWidget(controller->view());
    controller->setHomeWindow(&window);
    ASSERT_TRUE(vdtest::showPassive(&window));
    controller->openEditWindow();
    QFileDialog* chooser = controller->editFileDialog();
    ASSERT_TRUE(chooser);
    chooser->selectFile(movie);
    QMetaObject::invokeMethod(chooser, "accept");
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->processWindow() != nullptr; }, 10000));
    const QPointer<EditWindowProcessWindow> loading = controller->processWindow();
    EXPECT_TRUE(vdtest::waitUntil([&] { return window.isMinimized(); }, 10000));

    loading->close();
    ASSERT_TRUE(vdtest::waitUntil([&] { return loading.isNull(); }));
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window.isMinimized(); }, 10000));
    vdtest::spin(1000);
    EXPECT_EQ(EditWindow::currentWindow(), nullptr);
}

// The status item's recent project opens in a new editor once the current
// one gave way; a project on screen already is left as it is.
TEST_F(HomeEditorEntryTest, TheStatusItemOpensARecentProject)
{
    const QString movie = home.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2}));
    QPointer<EditWindow> first = EditWindow::windowWithFilePath(movie);
    ASSERT_TRUE(first);
    const QString folder = first->projectPath();
    first->saveAndClose();
    first->releaseWindow();
    ASSERT_TRUE(vdtest::waitDeleted(first));

    controller->openProjectFromStatusItem(folder);
    ASSERT_TRUE(vdtest::waitUntil([] { return EditWindow::currentWindow() != nullptr; }));
    const QPointer<EditWindow> editor = EditWindow::currentWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return editor->project() != nullptr; }));
    EXPECT_EQ(editor->projectPath(), folder);
    EXPECT_TRUE(editor->videoPath().isNull()) << "a saved project, not a file";

    controller->openProjectFromStatusItem(folder);
    vdtest::spin(300);
    EXPECT_EQ(EditWindow::currentWindow(), editor) << "the project on screen stays as it is";
}

} // namespace app
