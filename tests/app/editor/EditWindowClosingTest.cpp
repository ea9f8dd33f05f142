#include "EditorFixture.h"

#include "app/editor/ClipEdits.h"
#include "app/editor/EditorClosing.h"
#include "app/editor/QVUndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

using namespace vdtest;
using app::EditWindow;

namespace {

const QString kQuestion = QStringLiteral("The file is under editing. Are you sure to save and exit \uFF1F");
const QString kTip = QStringLiteral("The file is saved in Recently Edited Files under File on the main menu.");

enum class Opened { FromFile, FromSavedList };
enum class Answer { None, Save, Cancel, Discard };
enum class Change { None, Edited, Saved, SavedThenEdited };

struct CloseCase
{
    const char* name;
    Opened opened;
    Change edited;
    Answer answer;
    bool hideTip;
    // What follows.
    const char* otherButton; // of the prompt; empty when none is shown
    bool closed;
    bool folderKept;
    bool tipShown;
    QStringList events; // after the editor's own opening notices
};

} // namespace

class EditWindowClosingTest : public EditorTest
{
protected:
    // An editor on the case's project, its opening notices behind it.
    QPointer<EditWindow> editorFor(Opened opened)
    {
        QPointer<EditWindow> editor = openEditor(recording());
        if (opened == Opened::FromSavedList) {
            const QString path = editor->projectPath();
            editor->saveAndClose();
            editor->releaseWindow();
            waitGone(editor);
            editor = EditWindow::windowWithProjectAtPath(path);
            waitUntil([&] { return editor && editor->project(); });
        }
        waitForMainQueueDelay(EditWindow::kStatusNoticeDelay);
        app::QVUndoManager::defaultManager().clearActions();
        events.clear();
        alerts->shown.clear();
        return editor;
    }
    // A save is File > Save, its note answered; an edit doubles the clip's
    // speed, which the project writes to its folder at once.
    void edit(EditWindow& editor, Change change)
    {
        if (change == Change::Saved || change == Change::SavedThenEdited) {
            editor.file_saveAction();
            alerts->answer(1);
            alerts->shown.clear();
        }
        savedRecord = recordFiles(editor.projectPath());
        if (change == Change::Edited || change == Change::SavedThenEdited) {
            ASSERT_TRUE(app::ClipEdits::setSpeed(*editor.project(), editor.project()->assetClips().first(), 2));
            EXPECT_TRUE(waitUntil([&] { return recordFiles(editor.projectPath()) != savedRecord; }))
                << "the project writes its folder after an edit";
        }
        EXPECT_EQ(editor.hasUnsavedWork(), change == Change::Edited || change == Change::SavedThenEdited);
    }
    // The record files of a project folder, by name.
    static QMap<QString, QByteArray> recordFiles(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        const QDir dir(folder);
        for (const QString& name : dir.entryList({"*.plist"}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                files.insert(name, file.readAll());
        }
        return files;
    }

    QMap<QString, QByteArray> savedRecord;
};

TEST_F(EditWindowClosingTest, TheCloseButtonAsksWhenThereIsWorkAndDeletesWhatWasMadeForAFile)
{
    const CloseCase cases[] = {
        {"unchanged recording", Opened::FromFile, Change::None, Answer::None, false, "", true, false, false,
         {"status(editor)", "projects", "status"}},
        {"unchanged saved project", Opened::FromSavedList, Change::None, Answer::None, false, "", true, true, false,
         {"status(editor)", "status"}},
        {"edited recording, Cancel", Opened::FromFile, Change::Edited, Answer::Cancel, false, "Delete", false, true, false, {}},
        {"edited recording, Delete", Opened::FromFile, Change::Edited, Answer::Discard, false, "Delete", true, false, false,
         {"status(editor)", "projects", "status"}},
        {"edited saved project, Don't Save", Opened::FromSavedList, Change::Edited, Answer::Discard, false, "Don't Save", true,
         true, false, {"status(editor)", "status"}},
        {"edited recording, Save with the tip", Opened::FromFile, Change::Edited, Answer::Save, false, "Delete", true, true, true,
         {"status(editor)", "status"}},
        {"edited recording, Save without the tip", Opened::FromFile, Change::Edited, Answer::Save, true, "Delete", true, true,
         false, {"status(editor)", "status"}},
        {"recording saved by the user", Opened::FromFile, Change::Saved, Answer::None, false, "", true, true, false,
         {"status(editor)", "status"}},
        {"recording saved, then edited, Don't Save", Opened::FromFile, Change::SavedThenEdited, Answer::Discard, false,
         "Don't Save", true, true, false, {"status(editor)", "status"}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standardUserDefaults().setBool(c.hideTip,
                                                               app::EditorNotices::kHiddenSaveEditAlertWindowKey);
        const QPointer<EditWindow> editor = editorFor(c.opened);
        ASSERT_TRUE(editor && editor->project());
        edit(*editor, c.edited);
        const QString folder = editor->projectPath();
        int closeHandles = 0;
        editor->setCloseHandle([&] { ++closeHandles; });

        editor->close();
        if (*c.otherButton) {
            ASSERT_EQ(alerts->shown.size(), 1);
            const QVariantMap& info = alerts->shown[0].info;
            EXPECT_EQ(info.value("AlertWindowTitleKey"), kQuestion);
            EXPECT_EQ(info.value("AlertWindowCancelBtnKey"), "Save");
            EXPECT_EQ(info.value("AlertWindowConfirmBtnKey"), "Cancel");
            EXPECT_EQ(info.value("AlertWindowOtherBtnKey"), c.otherButton);
            EXPECT_TRUE(editor->isVisible()) << "the editor waits for the answer";
            alerts->answer(c.answer == Answer::Save      ? app::EditorClosing::SaveAnswer
                           : c.answer == Answer::Cancel ? app::EditorClosing::CancelAnswer
                                                        : app::EditorClosing::DiscardAnswer);
        } else {
            EXPECT_TRUE(alerts->shown.isEmpty());
        }
        if (c.answer == Answer::Save) {
            EXPECT_TRUE(QFileInfo(folder + "/data.plist").lastModified().isValid());
            if (c.tipShown) {
                EXPECT_TRUE(editor) << "the tip waits";
                ASSERT_TRUE(waitUntil([&] { return alerts->shown.size() == 2; }));
                EXPECT_EQ(alerts->titles().last(), kTip);
                EXPECT_EQ(alerts->shown.last().info.value("AlertWindowCancelBtnKey"), "No prompt any more");
                alerts->answer(app::EditorClosing::SaveAnswer);
                EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey(
                    app::EditorNotices::kHiddenSaveEditAlertWindowKey));
            }
        }
        if (c.closed) {
            EXPECT_TRUE(waitGone(editor));
            EXPECT_EQ(EditWindow::currentWindow(), nullptr);
            EXPECT_EQ(closeHandles, 1);
            EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo()) << "the history goes with the editor";
            EXPECT_EQ(menuItems.value(0), false) << "Save is off without an editor";
        } else {
            spin(400);
            EXPECT_TRUE(editor && editor->isVisible());
            EXPECT_EQ(closeHandles, 0);
        }
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(folder) == c.folderKept; }));
        if (c.answer == Answer::Discard && c.folderKept)
            EXPECT_EQ(recordFiles(folder), savedRecord) << "the folder as last saved";
        eventually([&] { EXPECT_EQ(events, c.events) << events.join(", ").toStdString(); });
        if (editor)
            delete editor.data();
    }
}

TEST_F(EditWindowClosingTest, FileSaveWritesAtOnceAndOnlyInforms)
{
    const QPointer<EditWindow> editor = editorFor(Opened::FromFile);
    const QString record = editor->projectPath() + "/data.plist";
    ASSERT_TRUE(QFile::remove(record));
    editor->file_saveAction();
    EXPECT_TRUE(QFileInfo::exists(record));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].info, (QVariantMap{{"AlertWindowTitleKey", kTip},
                                                   {"AlertWindowSubTitleKey", " "},
                                                   {"AlertWindowCancelBtnKey", ""},
                                                   {"AlertWindowConfirmBtnKey", "OK"}}));
    alerts->answer(1);
    EXPECT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(EditWindow::currentWindow(), editor);
    EXPECT_EQ(menuItems.value(0), true);
}
