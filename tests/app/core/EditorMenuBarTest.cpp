#include "app/core/EditorEntries.h"
#include "app/core/EditorMenuBar.h"
#include "app/core/MainMenu.h"
#include "app/editor/EditWindow.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/timeline/SourceView.h"
#include "app/library/PlayerHandOffs.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVTextSource.h"

#include "support/DecodedPlayerItems.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

namespace app {

namespace {

// A shown editor on a 2 s recording with the bar the program gives it.
class EditorMenuBarTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        engine::QVProjectManager::defaultManager().setProjectDirectory(home.filePath("projects"));
        EditorEntries::install(menu);
        const QString movie = home.filePath("clip.mp4");
        ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2}));
        ASSERT_TRUE(EditorEntries::openMovie(movie));
        editor = EditWindow::currentWindow();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(vdtest::waitUntil([&] { return editor->isVisible(); }));
        vdtest::waitForMainQueueDelay(EditWindow::kTextToolDelay);
        bar = editor->menuBar();
    }
    void TearDown() override
    {
        delete editor.data();
        EditWindow::setCurrentWindow(nullptr);
        QVUndoManager::defaultManager().clearActions();
        EditorHandOffs::shared() = {};
        PlayerHandOffs::shared() = PlayerHandOffs::defaults();
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
        vdtest::waitForMainQueueDelay(EditWindow::kStatusNoticeDelay);
    }

    QAction* item(const QString& action) const
    {
        const QList<QAction*> found = bar->findChildren<QAction*>(action);
        return found.isEmpty() ? nullptr : found.first();
    }
    QMenu* topMenu(const QString& title) const
    {
        for (QAction* top : bar->actions()) {
            if (top->menu() && top->menu()->title() == title)
                return top->menu();
        }
        return nullptr;
    }
    // The enabled items among `actions`, as the Edit menu shows them on
    // opening.
    QStringList enabledOnOpening(const QStringList& actions) const
    {
        emit topMenu(QStringLiteral("Edit"))->aboutToShow();
        return enabled(actions);
    }
    QStringList enabled(const QStringList& actions) const
    {
        QStringList on;
        for (const QString& action : actions) {
            if (QAction* found = item(action); found && found->isEnabled())
                on << action;
        }
        return on;
    }
    // A text over 0-1 s, picked on the timeline.
    engine::QVSourcePtr pickedText()
    {
        auto text = engine::QVTextSource::create();
        text->setText(QStringLiteral("Menu"));
        text->setDuration(1);
        editor->projectRefreshSource(text, false, false, false);
        vdtest::waitForMainQueueDelay(0.1);
        editor->trackView()->selectSourceWithoutRespond(text);
        return text;
    }

    vdtest::DecodedPlayerItems playerItems;
    MainMenu menu;
    QPointer<EditWindow> editor;
    QPointer<QMenuBar> bar;
};

const QStringList kRuled = {"file_UndoAction",  "file_RedoAction", "file_CutAction",    "file_CopyAction",
                            "file_PasteAction", "file_DeleteAction", "file_clip",       "file_lastOneFrame",
                            "file_nextOneFrame"};
const QStringList kAlways = {"file_insertVideo",  "file_insertPhoto",      "file_insertAudio",
                             "annotation_text",   "annotation_freehand",   "annotation_shapes",
                             "annotation_insertMusic", "annotation_addVoiceover", "zoomAction"};

} // namespace

TEST_F(EditorMenuBarTest, TheEditorsBarHoldsTheMainMenusAndItsOwnItemsNamedByTheirActions)
{
    ASSERT_TRUE(bar);
    EXPECT_NE(bar.data(), menu.menuBar()) << "a bar of the editor's own";
    QStringList titles;
    for (QAction* top : bar->actions())
        titles << top->text();
    EXPECT_EQ(titles, (QStringList{"Vidlark Dedudo", "File", "Edit", "Annotation", "View", "Tools", "Window", "Help"}));
    EXPECT_EQ(topMenu(QStringLiteral("Window")), menu.windowMenu.data()) << "the program's window list, shared";

    const QMenu* file = topMenu(QStringLiteral("File"));
    EXPECT_TRUE(file->actions().contains(menu.action(QStringLiteral("file_Open"))));
    EXPECT_TRUE(file->actions().contains(item(QStringLiteral("file_insertVideo"))));
    const QMenu* edit = topMenu(QStringLiteral("Edit"));
    EXPECT_TRUE(edit->actions().contains(menu.saveMenuItem.data())) << "Save and Export stay the main menu's";
    EXPECT_TRUE(edit->actions().contains(menu.exportMenuItem.data()));

    const struct
    {
        const char* action;
        QKeySequence key;
    } keys[] = {
        {"file_UndoAction", QKeySequence::Undo}, {"file_RedoAction", QKeySequence::Redo},
        {"file_CutAction", QKeySequence::Cut},   {"file_CopyAction", QKeySequence::Copy},
        {"file_PasteAction", QKeySequence::Paste}, {"file_DeleteAction", {}},
    };
    for (const auto& key : keys) {
        QAction* found = item(QString::fromLatin1(key.action));
        ASSERT_TRUE(found) << key.action;
        EXPECT_EQ(found->shortcut(), key.key) << key.action;
    }
    QList<int> shapeTags;
    for (QAction* shape : bar->findChildren<QAction*>(QStringLiteral("annotation_shapes")))
        shapeTags << MainMenu::tag(shape);
    EXPECT_EQ(shapeTags, (QList<int>{0, 1, 2, 3})) << "square, circle, arrow, line";
}

TEST_F(EditorMenuBarTest, ItemsFollowTheCurrentEditorWhenTheMenuOpensAndWhenItsStateChanges)
{
    EXPECT_EQ(enabledOnOpening(kRuled), (QStringList{"file_lastOneFrame", "file_nextOneFrame"}))
        << "nothing picked, copied or done yet";
    EXPECT_EQ(enabled(kAlways), kAlways);

    const engine::QVSourcePtr text = pickedText();
    editor->operateEditToolView()->setEnableType(EditToolView::Delete | EditToolView::Split);
    EXPECT_EQ(enabledOnOpening(kRuled), (QStringList{"file_CutAction", "file_CopyAction", "file_DeleteAction",
                                                     "file_clip", "file_lastOneFrame", "file_nextOneFrame"}));
    editor->operateEditToolView()->setEnableType(0);

    // Without the menu opening.
    editor->file_CopyAction();
    EXPECT_TRUE(item(QStringLiteral("file_PasteAction"))->isEnabled()) << "something to paste";
    QVUndoManager::defaultManager().addSource(text);
    ASSERT_TRUE(vdtest::waitUntil([&] { return item(QStringLiteral("file_UndoAction"))->isEnabled(); }))
        << "the undo history has a step";

    EditWindow::setCurrentWindow(nullptr);
    EXPECT_TRUE(enabled(kRuled).isEmpty()) << "no current editor";
    EXPECT_EQ(enabled(kAlways), kAlways);
}

TEST_F(EditorMenuBarTest, TheItemsRunTheCurrentEditorsOperations)
{
    // The trimming tutorial was offered before, so Split splits.
    EditorHandOffs::shared().tutorialDidPlay = [] { return true; };
    const engine::QVSourcePtr text = pickedText();
    editor->operateEditToolView()->setEnableType(EditToolView::Delete | EditToolView::Split);
    emit topMenu(QStringLiteral("Edit"))->aboutToShow();
    item(QStringLiteral("file_DeleteAction"))->trigger();
    EXPECT_FALSE(editor->project()->annotations().contains(text)) << "Delete took the picked text out";

    editor->timeLineView()->setCurrentTime(1);
    editor->operateEditToolView()->setEnableType(EditToolView::Split);
    emit topMenu(QStringLiteral("Edit"))->aboutToShow();
    const qsizetype clipsBefore = editor->project()->assetClips().size();
    item(QStringLiteral("file_clip"))->trigger();
    EXPECT_EQ(editor->project()->assetClips().size(), clipsBefore + 1) << "Split cut the clip at the play head";
    ASSERT_TRUE(vdtest::waitUntil([&] { return item(QStringLiteral("file_UndoAction"))->isEnabled(); }));
    item(QStringLiteral("file_UndoAction"))->trigger();
    ASSERT_TRUE(vdtest::waitUntil([&] { return editor->project()->assetClips().size() == clipsBefore; }))
        << "Undo joined it again";

    QAction* arrow = nullptr;
    for (QAction* shape : bar->findChildren<QAction*>(QStringLiteral("annotation_shapes")))
        arrow = MainMenu::tag(shape) == EditorMenuBar::Arrow ? shape : arrow;
    ASSERT_TRUE(arrow);
    arrow->trigger();
    EXPECT_EQ(editor->operateType(), EditWindow::ShapeTool);
    item(QStringLiteral("annotation_addVoiceover"))->trigger();
    EXPECT_EQ(editor->operateType(), EditWindow::VoiceOverTool);
}

TEST_F(EditorMenuBarTest, CutCopyAndPasteByTheirKeysMoveAndRepeatAPickedText)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs XTEST";
    ASSERT_TRUE(vdtest::waitUntil([&] { return QApplication::activeWindow() == editor; }));
    const engine::QVProjectPtr project = editor->project();
    const auto textsAt = [&](double start) {
        int count = 0;
        for (const engine::QVSourcePtr& source : project->annotations())
            count += source->sourceType() == engine::QVSource::TextSource && qFuzzyCompare(source->startTime() + 1, start + 1);
        return count;
    };
    const engine::QVSourcePtr text = pickedText();

    vdtest::SyntheticInput::key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return editor->cpItem() != nullptr; }, 3000));
    editor->timeLineView()->setCurrentTime(0.5);
    vdtest::SyntheticInput::key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return textsAt(0.5) == 1; }, 3000)) << "a copy at the play head";

    editor->trackView()->selectSourceWithoutRespond(text);
    vdtest::SyntheticInput::key(QStringLiteral("ctrl+x"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !project->annotations().contains(text); }, 3000)) << "cut out";
    EXPECT_EQ(editor->cpItem(), nullptr);
    editor->timeLineView()->setCurrentTime(1.5);
    vdtest::SyntheticInput::key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return textsAt(1.5) == 1; }, 3000)) << "the cut text at the play head";
    EXPECT_FALSE(item(QStringLiteral("file_PasteAction"))->isEnabled()) << "a cut text is pasted once";
}

} // namespace app
