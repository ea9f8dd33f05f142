#include "EditorFixture.h"

#include "app/editor/EditorClosing.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>

using namespace vdtest;
using app::EditWindow;

namespace {

enum class Ask { WithBlock, ForSameProject, ForOtherProject };

struct GiveWayCase
{
    const char* name;
    bool editorOpen;
    bool editorShown;
    // The editor's project changed since it opened.
    bool changed;
    Ask ask;
    std::optional<qint64> answer; // the prompt's button, when one is shown
    bool hideTip;
    // What follows.
    bool prompted;
    std::optional<bool> result; // the block's answer; none when it is not called
    bool folderKept;
    bool tipShown;
};

} // namespace

class EditorGiveWayTest : public EditorTest
{
};

TEST_F(EditorGiveWayTest, TheCurrentEditorGivesWayAsTheUserAnswers)
{
    constexpr qint64 save = app::EditorClosing::SaveAnswer;
    constexpr qint64 cancel = app::EditorClosing::CancelAnswer;
    constexpr qint64 discard = app::EditorClosing::DiscardAnswer;
    const GiveWayCase cases[] = {
        {"no editor", false, false, false, Ask::WithBlock, {}, false, false, true, true, false},
        {"no editor, for a project", false, false, false, Ask::ForOtherProject, {}, false, false, true, true, false},
        {"the project on screen", true, true, true, Ask::ForSameProject, {}, false, false, false, true, false},
        {"a hidden editor, for a project", true, false, true, Ask::ForOtherProject, {}, false, false, true, true,
         false},
        {"a hidden editor, asked plainly", true, false, true, Ask::WithBlock, cancel, false, true, {}, true, false},
        {"an unchanged editor goes unasked", true, true, false, Ask::ForOtherProject, {}, false, false, true, false,
         false},
        {"another project, Cancel", true, true, true, Ask::ForOtherProject, cancel, false, true, {}, true, false},
        {"Delete", true, true, true, Ask::WithBlock, discard, false, true, true, false, false},
        {"Save with the tip", true, true, true, Ask::WithBlock, save, false, true, true, true, true},
        {"Save without the tip", true, true, true, Ask::ForOtherProject, save, true, true, true, true, false},
    };
    for (const GiveWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standardUserDefaults().setBool(c.hideTip,
                                                               app::EditorNotices::kHiddenSaveEditAlertWindowKey);
        QPointer<EditWindow> editor;
        QString folder;
        if (c.editorOpen) {
            editor = openEditor(recording());
            ASSERT_TRUE(editor);
            folder = editor->projectPath();
            if (c.changed)
                app::QVUndoManager::defaultManager().addSource(editor->project()->assetClips().first());
            if (!c.editorShown)
                editor->hide();
            waitForMainQueueDelay(EditWindow::kStatusNoticeDelay);
        }
        alerts->shown.clear();
        events.clear();
        std::optional<bool> result;
        const auto block = [&](bool finished) { result = finished; };
        if (c.ask == Ask::WithBlock)
            EditWindow::finishedCurrentEditWithBlock(block);
        else
            EditWindow::finishedCurrentEditForProject(c.ask == Ask::ForSameProject ? folder : home.filePath("other"),
                                                      block);

        ASSERT_EQ(alerts->shown.size(), c.prompted ? 1 : 0);
        if (c.prompted) {
            EXPECT_TRUE(editor->isVisible()) << "brought forward";
            EXPECT_EQ(alerts->shown[0].window, editor.data());
            EXPECT_EQ(alerts->shown[0].info.value("AlertWindowOtherBtnKey"), "Delete");
            alerts->answer(*c.answer);
        }
        if (c.tipShown) {
            EXPECT_FALSE(result.has_value()) << "the tip comes first";
            ASSERT_TRUE(waitUntil([&] { return alerts->shown.size() == 2; }));
            alerts->answer(app::EditorClosing::CancelAnswer);
            EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey(
                app::EditorNotices::kHiddenSaveEditAlertWindowKey))
                << "OK stores nothing";
        }
        if (c.answer == save) {
            EXPECT_FALSE(result.has_value()) << "yes comes 0.3 s after the close";
            EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
            EXPECT_EQ(events, QStringList({"status(editor)", "status"})) << events.join(", ").toStdString();
        } else if (c.answer == discard || (c.editorOpen && !c.changed)) {
            EXPECT_EQ(events, QStringList({"status(editor)", "projects"})) << events.join(", ").toStdString();
        } else {
            spin(400);
        }
        EXPECT_EQ(result, c.result);
        if (c.editorOpen) {
            const bool closed = c.answer == save || c.answer == discard || !c.changed;
            EXPECT_EQ(waitGone(editor), closed);
            EXPECT_EQ(EditWindow::currentWindow() == nullptr, closed);
            EXPECT_EQ(QFileInfo::exists(folder), c.folderKept);
        }
        if (editor)
            delete editor.data();
        EditWindow::setCurrentWindow(nullptr);
    }
}
