#include "app/core/EditorEntries.h"
#include "app/core/MainMenu.h"
#include "app/editor/EditWindow.h"
#include "app/editor/EditorEditOperations.h"
#include "app/editor/EditorHandOffs.h"
#include "app/home/TutorialPlayView.h"
#include "app/library/ExportProgressPanel.h"
#include "app/library/PlayerHandOffs.h"
#include "app/library/RecordFileManager.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "engine/model/QVProjectManager.h"

#include "support/DecodedPlayerItems.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include "platform/media/MediaPlayer.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace app {

// The program's ways into the editor from below it: the players' hand-offs,
// the recordings list's opener and the services request all open a movie in
// a shown editor, and the editor turns the main menu's items on and off.
class EditorEntriesTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        engine::QVProjectManager::defaultManager().setProjectDirectory(home.filePath("projects"));
        EditorEntries::install(menu);
        movie = home.filePath("clip.mp4");
        ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2}));
    }
    void TearDown() override
    {
        delete EditWindow::currentWindow();
        EditorHandOffs::shared() = {};
        PlayerHandOffs::shared() = PlayerHandOffs::defaults();
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
        vdtest::waitForMainQueueDelay(EditWindow::kStatusNoticeDelay);
    }

    vdtest::DecodedPlayerItems playerItems;
    MainMenu menu;
    QString movie;
};

TEST_F(EditorEntriesTest, APlayerHandsItsMovieAndSoundToAShownEditorThatEnablesTheMenu)
{
    const QString sound = home.filePath("sound.m4a");
    ASSERT_TRUE(vdtest::makeMedia(sound, {.seconds = 1, .audioFrequency = 440, .video = false}));
    EXPECT_FALSE(menu.saveMenuItem->isEnabled());

    std::optional<bool> free;
    PlayerHandOffs::shared().finishedCurrentEdit([&](bool finished) { free = finished; });
    EXPECT_EQ(free, true) << "no editor stands in the way";
    ASSERT_TRUE(PlayerHandOffs::shared().openInEditor(movie, sound));
    const QPointer<EditWindow> editor = EditWindow::currentWindow();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(vdtest::waitUntil([&] { return editor->isVisible(); }));
    EXPECT_EQ(editor->videoPath(), movie);
    EXPECT_EQ(editor->audioPath(), sound);
    EXPECT_TRUE(menu.saveMenuItem->isEnabled());
    EXPECT_TRUE(menu.exportMenuItem->isEnabled());
    EXPECT_TRUE(menu.filelistMenuItem->isEnabled());

    editor->closeProject();
    EXPECT_FALSE(menu.saveMenuItem->isEnabled()) << "off once the editor is gone";
    EXPECT_FALSE(menu.exportMenuItem->isEnabled());
}

TEST_F(EditorEntriesTest, TheListOpensAMovieOnceTheEditorIsFreeAndADamagedOneShowsNoEditor)
{
    EditorEntries::openMovieWhenEditorIsFree(movie);
    ASSERT_TRUE(vdtest::waitUntil([] { return EditWindow::currentWindow() != nullptr; }));
    const QPointer<EditWindow> fromList = EditWindow::currentWindow();
    EXPECT_EQ(fromList->videoPath(), movie);
    EXPECT_TRUE(vdtest::waitUntil([&] { return fromList->isVisible(); }));

    const QString damaged = home.filePath("notes.mp4");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    delete fromList.data();
    EditWindow::setCurrentWindow(nullptr);
    // The general alert runs application-modal; its OK answers it.
    QTimer::singleShot(500, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<FileNotFoundWindow*>(window); alert && alert->isVisible())
                alert->openFolder();
        }
    });
    EXPECT_FALSE(EditorEntries::openMovie(damaged)) << "a refused file shows no editor";
    EXPECT_EQ(EditWindow::currentWindow(), nullptr);
}


TEST_F(EditorEntriesTest, TheEditorsTutorialIsOurTrimmingMovieInFrontWithItsCoverAndItsFlagIsKept)
{
    EditorHandOffs& handOffs = EditorHandOffs::shared();
    EXPECT_FALSE(handOffs.tutorialDidPlay());
    handOffs.setTutorialDidPlay(true);
    EXPECT_TRUE(TutorialPlayView::didPlay());
    EXPECT_TRUE(handOffs.tutorialDidPlay());

    const QUrl movieUrl = EditorEditOperations::tutorialMovie();
    ASSERT_TRUE(movieUrl.isLocalFile());
    ASSERT_TRUE(QFile::exists(movieUrl.toLocalFile())) << movieUrl.toString().toStdString();
    const EditorHandOffs::TutorialStart start = handOffs.showTutorial(movieUrl);
    QPointer<TutorialPlayView> tutorial;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TutorialPlayView*>(widget))
            tutorial = window;
    }
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->fileURL(), movieUrl);
    EXPECT_TRUE(tutorial->isVisible());
    EXPECT_TRUE(tutorial->coverIV()->isVisible()) << "the cover shows until it plays";
    ASSERT_TRUE(start);
    // The editor starts it 3 s later, once the movie has been probed.
    ASSERT_TRUE(vdtest::waitUntil([&] { return tutorial->player() != nullptr; }));
    start();
    EXPECT_TRUE(vdtest::waitUntil([&] { return tutorial->player() && tutorial->player()->rate() > 0; }))
        << "the movie plays";
    tutorial->closeAction();
}

TEST_F(EditorEntriesTest, TheEditorsExportsJoinTheRecordingsListOnceAndItsGifShowsTheLibrarysPanel)
{
    EditorHandOffs& handOffs = EditorHandOffs::shared();
    ASSERT_TRUE(handOffs.addFileWithPath);
    const qsizetype before = RecordFileManager::manager().recordFiles().size();
    handOffs.addFileWithPath(movie);
    handOffs.addFileWithPath(movie);
    EXPECT_EQ(RecordFileManager::manager().recordFiles().size(), before + 1);
    EXPECT_TRUE(RecordFileManager::manager().fileWithPath(movie));
    RecordFileManager::manager().removeFileWithPath(movie);

    ASSERT_TRUE(handOffs.progressPanel);
    QWidget window;
    window.resize(600, 400);
    ASSERT_TRUE(vdtest::showPassive(&window));
    std::unique_ptr<EditorHandOffs::ProgressPanel> panel = handOffs.progressPanel();
    panel->setTitleString("Saving GIF...");
    panel->setProgress(0.5f);
    panel->beginSheet(&window);
    auto* shown = qobject_cast<ExportProgressPanel*>(WindowPresentation::attachedSheet(&window));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titleLbl()->text(), "Saving GIF...(50%)");
    panel->endSheet();
    EXPECT_EQ(WindowPresentation::attachedSheet(&window), nullptr);
}

} // namespace app
