#include "EditorFixture.h"

#include "app/editor/EditToolView.h"
#include "app/editor/PlayToolView.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/TopToolBarView.h"
#include "app/editor/panels/MusicListView.h"
#include "app/editor/timeline/EditPlayView.h"
#include "engine/model/QVAudioSource.h"
#include "platform/foundation/UserFolders.h"

#include "support/SyntheticInput.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace vdtest;
using app::EditWindow;

namespace {

// Screenshots of the states go to VD_SCREENSHOTS when it names a folder.
void keepScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VD_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget.grab().save(folder + QStringLiteral("/music-editor-") + name + QStringLiteral(".png"));
}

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
        for (const char* name : {"older.m4a", "Vidlark Dedudo/newer.m4a"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1.5", path}));
        }
        auto* tool = editor->topToolsView()->findChild<QPushButton*>(QStringLiteral("audioBtn"));
        ASSERT_TRUE(tool);
        SyntheticInput::click(centreOf(tool));
        ASSERT_TRUE(waitUntil([this] { return editor->operateType() == EditWindow::MusicTool; }));
        list = editor->musicListView();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->rows().size(), 2);
        ASSERT_TRUE(waitUntil([this] {
            return list->rows()[0]->addBtn()->isEnabled() && list->rows()[1]->addBtn()->isEnabled();
        }));
    }
    engine::QVSourcePtr music() const
    {
        for (const engine::QVSourcePtr& source : editor->project()->annotations()) {
            if (source->subType() == engine::QVSource::MusicSubType)
                return source;
        }
        return nullptr;
    }

    void clickEditTool(const char* name)
    {
        auto* button = editor->operateEditToolView()->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(button);
        ASSERT_TRUE(waitUntil([button] { return button->isEnabled(); }));
        SyntheticInput::click(centreOf(button));
    }

    QPointer<app::MusicListView> list;
};

TEST_F(EditWindowMusicListTest, TheToolListsTheMusicPlaysAPreviewAndARowDraggedOntoThePreviewIsAnUndoableClip)
{
    app::MusicItemCellView* row = list->rows()[0];
    EXPECT_EQ(row->audioNameField()->text(), "newer.m4a");
    EXPECT_EQ(list->rows()[1]->audioNameField()->text(), "older.m4a");
    EXPECT_EQ(row->audioTimeField()->text(), "00:00:01");
    keepScreenshot(*editor, QStringLiteral("list"));

    SyntheticInput::click(centreOf(row->playBtn()));
    ASSERT_TRUE(waitUntil([row] { return row->isPlaying(); }));
    EXPECT_TRUE(row->player());
    keepScreenshot(*editor, QStringLiteral("preview"));

    const QPoint from = row->mapToGlobal(QPoint(60, row->height() / 2));
    const QPoint to = centreOf(editor->editPlayView());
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
    const engine::QVSourcePtr clip = music();
    EXPECT_EQ(clip->filePath(), editor->projectPath() + QStringLiteral("/music/newer.m4a"));
    EXPECT_NEAR(clip->duration(), 1.5, 0.1);
    EXPECT_FALSE(row->isPlaying()) << "pressing the row ended the preview";
    EXPECT_EQ(list->selectIndex(), 0);
    EXPECT_TRUE(row->isSelected());
    keepScreenshot(*editor, QStringLiteral("dropped"));

    clickEditTool("undoBtn");
    ASSERT_TRUE(waitUntil([this] { return music() == nullptr; }));
    clickEditTool("redoBtn");
    ASSERT_TRUE(waitUntil([this] { return music() != nullptr; }));
    EXPECT_EQ(music()->filePath(), clip->filePath());
}

TEST_F(EditWindowMusicListTest, TheDeleteButtonShownOverARowRemovesItsFile)
{
    app::MusicItemCellView* row = list->rows()[1];
    const QString path = row->data();
    EXPECT_FALSE(row->deleteBtn()->isVisible());
    SyntheticInput::moveTo(row->mapToGlobal(QPoint(60, row->height() / 2)));
    ASSERT_TRUE(waitUntil([row] { return row->deleteBtn()->isVisible(); }));
    EXPECT_EQ(row->grab().toImage().pixelColor(4, 4).name(), "#323038");
    keepScreenshot(*list, QStringLiteral("hover"));

    SyntheticInput::click(centreOf(row->deleteBtn()));
    ASSERT_TRUE(waitUntil([this] { return list->rows().size() == 1; }));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(list->rows()[0]->audioNameField()->text(), "newer.m4a");
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(EditWindowMusicListTest, AClickedAddButtonAddsItsRowAndAPreviewPausesTheProject)
{
    app::MusicItemCellView* row = list->rows()[1];
    SyntheticInput::click(centreOf(row->addBtn()));
    ASSERT_TRUE(waitUntil([this] { return music() != nullptr; }));
    EXPECT_EQ(music()->filePath(), editor->projectPath() + QStringLiteral("/music/older.m4a"));

    QPushButton* play = editor->operatePlayToolView()->playBtn();
    SyntheticInput::click(centreOf(play));
    ASSERT_TRUE(waitUntil([this] { return editor->isPlaying(); }));
    SyntheticInput::click(centreOf(row->playBtn()));
    ASSERT_TRUE(waitUntil([row] { return row->isPlaying(); }));
    EXPECT_TRUE(waitUntil([this] { return !editor->isPlaying(); }));

    // Leaving the tool ends the preview.
    auto* tool = editor->topToolsView()->findChild<QPushButton*>(QStringLiteral("audioBtn"));
    SyntheticInput::click(centreOf(tool));
    ASSERT_TRUE(waitUntil([this] { return !editor->musicListView(); }));
    EXPECT_TRUE(!row || !row->isPlaying());
}

} // namespace
