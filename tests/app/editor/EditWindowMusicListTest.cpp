#include "EditorFixture.h"

#include "app/editor/PlayToolView.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/TopToolBarView.h"
#include "app/editor/panels/MusicListView.h"
#include "app/editor/timeline/EditPlayView.h"
#include "engine/model/QVAudioSource.h"
#include "platform/foundation/UserFolders.h"

#include "support/SyntheticInput.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace vdtest;
using app::EditWindow;

namespace {

// The music list in the running editor, over a Music folder with two songs,
// used with the pointer as a user uses it.
class EditWindowMusicListTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app::QVUndoManager::defaultManager().clearActions();
        const QString folder = platform::userFolder(platform::UserFolder::Music);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"older.m4a", "newer.m4a"}) {
            ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1.5",
                                   folder + QLatin1Char('/') + QLatin1String(name)}));
        }
        auto* tool = editor->topToolsView()->findChild<QPushButton*>(QStringLiteral("audioBtn"));
        ASSERT_TRUE(tool);
        SyntheticInput::click(tool->mapToGlobal(tool->rect().center()));
        ASSERT_TRUE(waitUntil([this] { return editor->operateType() == EditWindow::MusicTool; }));
        list = editor->musicListView();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->rows().size(), 2);
        ASSERT_TRUE(waitUntil([this] { return list->rows()[1]->addBtn()->isEnabled(); }));
    }
    engine::QVSourcePtr music() const
    {
        for (const engine::QVSourcePtr& source : editor->project()->annotations()) {
            if (source->subType() == engine::QVSource::MusicSubType)
                return source;
        }
        return nullptr;
    }

    QPointer<app::MusicListView> list;
};

TEST_F(EditWindowMusicListTest, ARowDraggedOntoThePreviewBecomesAMusicClip)
{
    app::MusicItemCellView* row = list->rows()[0];
    EXPECT_EQ(row->audioNameField()->text(), "newer.m4a");
    const QPoint from = row->mapToGlobal(QPoint(60, row->height() / 2));
    const QPoint to = editor->editPlayView()->mapToGlobal(editor->editPlayView()->rect().center());

    // The drag runs its own event loop from the first move on: the rest of
    // the gesture comes from timers, which that loop serves.
    SyntheticInput::moveTo(from);
    ASSERT_TRUE(waitUntil([&] { return row->underMouse(); }));
    SyntheticInput::press();
    SyntheticInput::moveTo(from + QPoint(20, 0));
    QTimer::singleShot(200, [from, to] { SyntheticInput::moveTo((from + to) / 2); });
    QTimer::singleShot(400, [to] { SyntheticInput::moveTo(to); });
    QTimer::singleShot(600, [to] { SyntheticInput::moveTo(to + QPoint(2, 2)); });
    QTimer::singleShot(900, [] { SyntheticInput::release(); });

    ASSERT_TRUE(waitUntil([this] { return music() != nullptr; }));
    EXPECT_EQ(music()->filePath(), editor->projectPath() + QStringLiteral("/music/newer.m4a"));
    EXPECT_EQ(list->selectIndex(), 0);
}

TEST_F(EditWindowMusicListTest, AClickedAddButtonAddsItsRowAndAPreviewPausesTheProject)
{
    app::MusicItemCellView* row = list->rows()[1];
    SyntheticInput::click(row->addBtn()->mapToGlobal(row->addBtn()->rect().center()));
    ASSERT_TRUE(waitUntil([this] { return music() != nullptr; }));
    EXPECT_EQ(music()->filePath(), editor->projectPath() + QStringLiteral("/music/older.m4a"));

    QPushButton* play = editor->operatePlayToolView()->playBtn();
    SyntheticInput::click(play->mapToGlobal(play->rect().center()));
    ASSERT_TRUE(waitUntil([this] { return editor->isPlaying(); }));
    SyntheticInput::click(row->playBtn()->mapToGlobal(row->playBtn()->rect().center()));
    ASSERT_TRUE(waitUntil([row] { return row->isPlaying(); }));
    EXPECT_TRUE(waitUntil([this] { return !editor->isPlaying(); }));

    // Leaving the tool ends the preview.
    auto* tool = editor->topToolsView()->findChild<QPushButton*>(QStringLiteral("audioBtn"));
    SyntheticInput::click(tool->mapToGlobal(tool->rect().center()));
    ASSERT_TRUE(waitUntil([this] { return !editor->musicListView(); }));
    EXPECT_TRUE(!row || !row->isPlaying());
}

} // namespace
