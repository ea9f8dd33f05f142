#include "app/library/FileListHeaderView.h"
#include "app/library/PlayWindow.h"
#include "app/library/RecordFileWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/VLAlertView.h"
#include "app/ui/WindowMenuEntries.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "tests/app/library/RecordListBusy.h"
#include "tests/app/library/RecordRowSelection.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace app {

namespace {

struct KindCase
{
    const char* name;
    RecordSelectionKind kind;
};

TEST(RecordListRulesTest, SelectionKindFollowsTheExtensionWhateverItsCase)
{
    const KindCase cases[] = {
        {"a.mp4", SelectVideo}, {"CLIP.MP4", SelectVideo}, {"a.mkv", SelectVideo}, {"a.Mov", SelectVideo},
        {"a.mp3", SelectAudio}, {"B.M4A", SelectAudio},    {"a.txt", SelectOther}, {"noextension", SelectOther},
        {"mp4", SelectOther},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(selectionKindForFileName(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(RecordListRulesTest, HeaderButtonsFollowTheKind)
{
    EXPECT_EQ(headerButtonStatesFor(SelectNothing), (HeaderButtonStates{}));
    EXPECT_EQ(headerButtonStatesFor(SelectVideo), (HeaderButtonStates{true, true, true, true, true}));
    EXPECT_EQ(headerButtonStatesFor(SelectAudio), (HeaderButtonStates{true, true, true, false, true}));
    EXPECT_EQ(headerButtonStatesFor(SelectOther), (HeaderButtonStates{false, true, true, false, true}));
    EXPECT_EQ(headerButtonStatesFor(SelectSeveral), (HeaderButtonStates{false, true, true, false, true}));
}

TEST(RecordListRulesTest, TypedNamesBecomeOneFileNameOrNothing)
{
    struct Case
    {
        const char* typed;
        RenameDecision::Outcome outcome;
        const char* newName;
    };
    const Case cases[] = {
        {"", RenameDecision::Unchanged, ""},
        {"   \n", RenameDecision::Unchanged, ""},
        {"mp4", RenameDecision::Unchanged, ""},
        {"clip", RenameDecision::Unchanged, ""},
        {" holiday ", RenameDecision::Rename, " holiday .mp4"},
        {"a.b", RenameDecision::Rename, "a.b.mp4"},
        {"a:b", RenameDecision::BadCharacters, ""},
        {"../up", RenameDecision::BadCharacters, ""},
    };
    for (const Case& c : cases) {
        const RenameDecision decision = renameDecision(QStringLiteral("clip.mp4"), QString::fromUtf8(c.typed));
        EXPECT_EQ(decision.outcome, c.outcome) << c.typed;
        EXPECT_EQ(decision.newName, QString::fromUtf8(c.newName)) << c.typed;
    }
    // Without an extension the typed text is the whole name, so the
    // directory names themselves must be refused.
    EXPECT_EQ(renameDecision(QStringLiteral("notes"), QStringLiteral("..")).outcome, RenameDecision::BadCharacters);
    EXPECT_EQ(renameDecision(QStringLiteral("notes"), QString(QChar(0))).outcome, RenameDecision::BadCharacters);
}

TEST(RecordListRulesTest, RenameOutcomesAreWordedByCode)
{
    EXPECT_EQ(renameOutcomeText(std::nullopt), "Renamed Successfully");
    EXPECT_EQ(renameOutcomeText(516), "Rename failed. Another file with the same name already exists.");
    EXPECT_EQ(renameOutcomeText(513), "Rename failed. There is no permission of this file.");
    EXPECT_EQ(renameOutcomeText(4), "Rename Failed");
}

class RecordFileWindowTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        // The busy flags of play and edit run out before the next test.
        EXPECT_TRUE(waitUntilRecordListIsNotBusy());
    }

    QString makeMovie(const QString& name, double seconds = 1.5)
    {
        const QString path = home.filePath(name);
        vdtest::MediaSpec spec;
        spec.seconds = seconds;
        spec.width = 160;
        spec.height = 120;
        QString log;
        EXPECT_TRUE(vdtest::makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }

    QString makePlainFile(const QString& name)
    {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }

    // Lists the files with the first one newest, as recordings arrive.
    void list(const QStringList& paths)
    {
        for (auto it = paths.crbegin(); it != paths.crend(); ++it)
            ASSERT_TRUE(RecordFileManager::manager().addFileWithPath(*it));
    }

    // Makes plain files of those names and lists them, the first one newest.
    QStringList listPlainFiles(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths << makePlainFile(name);
        list(paths);
        return paths;
    }

    std::unique_ptr<RecordFileWindow> openWindow()
    {
        auto window = std::make_unique<RecordFileWindow>();
        window->setPlayerOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        window->setFolderRevealer([this](const QString& folder) { revealed << folder; });
        window->resize(780, 420);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static QStringList headerEnabled(RecordFileWindow* window)
    {
        QStringList enabled;
        FileListHeaderView* header = window->listHeaderView();
        const std::pair<const char*, QPushButton*> buttons[] = {{"play", header->playBtn()},
                                                                {"folder", header->folderBtn()},
                                                                {"delete", header->deleteBtn()},
                                                                {"edit", header->editBtn()},
                                                                {"share", header->uploadBtn()}};
        for (const auto& [name, button] : buttons) {
            if (button->isEnabled())
                enabled << QString::fromUtf8(name);
        }
        return enabled;
    }

    static QPoint rowCentre(RecordFileWindow* window, int row)
    {
        RecordFileCell* cell = window->cellAtRow(row);
        return cell->rect().center();
    }

    static QString alertTitle(RecordFileWindow* window)
    {
        FileNotFoundWindow* alert = window->shownAlert();
        return alert ? alert->titleLbl()->text() : QString();
    }

    static QStringList toasts(RecordFileWindow* window)
    {
        QStringList texts;
        for (VLAlertView* toast : window->findChildren<VLAlertView*>()) {
            if (toast->isVisible())
                texts << toast->titleField()->text();
        }
        return texts;
    }

    static qreal nameAlpha(RecordFileCell* cell)
    {
        return cell->nameLbl()->palette().color(QPalette::WindowText).alphaF();
    }

    QStringList opened;
    QStringList revealed;
};

TEST_F(RecordFileWindowTest, AnEmptyListHasNothingToActOn)
{
    auto window = openWindow();
    EXPECT_EQ(window->windowTitle(), "File List");
    EXPECT_EQ(window->tableView()->rowCount(), 0);
    EXPECT_EQ(window->selectFileType(), SelectNothing);
    EXPECT_TRUE(headerEnabled(window.get()).isEmpty());
    QTest::keyClick(window->tableView(), Qt::Key_Space);
    QTest::keyClick(window->tableView(), Qt::Key_Return);
    window->fileRightMenuViewDidClick(RecordFileWindow::DeleteAction);
    EXPECT_EQ(window->shownAlert(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RecordFileWindowTest, RowsShowEveryRecordingAndSelectionSetsKindAndButtons)
{
    const QString clip = makeMovie("CLIP.MP4", 2.4);
    const QString song = makePlainFile("song.mp3");
    const QString notes = makePlainFile("notes.txt");
    list({clip, song, notes});
    auto window = openWindow();

    ASSERT_EQ(window->tableView()->rowCount(), 3);
    RecordFileCell* first = window->cellAtRow(0);
    EXPECT_EQ(first->nameLbl()->text(), "CLIP.MP4");
    EXPECT_EQ(first->timelengthLbl()->text(), "00:00:02");
    EXPECT_TRUE(first->fileSizeLbl()->text().endsWith("KB"));
    EXPECT_EQ(first->fileDateLbl()->text(), RecordFileManager::manager().recordFiles().first()->fileDateStr());
    EXPECT_EQ(window->cellAtRow(2)->nameLbl()->text(), "notes.txt");

    // The newest entry is selected on opening, and an upper-case MP4 is a video.
    EXPECT_EQ(window->selectFileType(), SelectVideo);
    EXPECT_EQ(headerEnabled(window.get()), QStringList({"play", "folder", "delete", "edit", "share"}));
    EXPECT_EQ(window->videoSize(), QSizeF(160, 120));

    selectRecordRows(window.get(), {1});
    EXPECT_EQ(window->selectFileType(), SelectAudio);
    EXPECT_EQ(headerEnabled(window.get()), QStringList({"play", "folder", "delete", "share"}));
    selectRecordRows(window.get(), {2});
    EXPECT_EQ(window->selectFileType(), SelectOther);
    EXPECT_EQ(headerEnabled(window.get()), QStringList({"folder", "delete", "share"}));

    selectRecordRows(window.get(), {2, 0, 1});
    EXPECT_EQ(window->selectFileType(), SelectSeveral);
    EXPECT_EQ(headerEnabled(window.get()), QStringList({"folder", "delete", "share"}));
    QStringList names;
    for (const RecordFilePtr& file : window->selectedFilesArr())
        names << file->fileName();
    EXPECT_EQ(names, QStringList({"CLIP.MP4", "song.mp3", "notes.txt"}));
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(window->cellAtRow(row)->isCellSelected()) << row;

    // A new recording becomes the selection, whatever was selected.
    RecordFileManager::manager().addFileWithPath(makeMovie("new.mp4"));
    ASSERT_EQ(window->tableView()->rowCount(), 4);
    ASSERT_EQ(window->selectedFilesArr().size(), 1);
    EXPECT_EQ(window->selectedFilesArr().first()->fileName(), "new.mp4");
    EXPECT_EQ(window->selectFileType(), SelectVideo);
}

TEST_F(RecordFileWindowTest, RowColoursShowSelectionHoverAndMissingFiles)
{
    const QString a = makePlainFile("a.mp4");
    const QString b = makePlainFile("b.mp4");
    list({a, b});
    auto window = openWindow();
    RecordFileCell* selected = window->cellAtRow(0);
    RecordFileCell* other = window->cellAtRow(1);
    EXPECT_DOUBLE_EQ(nameAlpha(selected), 1.0);
    EXPECT_NEAR(nameAlpha(other), 0.6, 0.01);
    EXPECT_EQ(selected->contendView()->palette().color(QPalette::Window), QColor("#3B99FC"));

    QFile::remove(b);
    window->refreshFilesExist();
    EXPECT_NEAR(nameAlpha(other), 0.3, 0.01);
    EXPECT_NEAR(other->timelengthLbl()->palette().color(QPalette::WindowText).alphaF(), 0.3, 0.01);

    // Only one pencil shows as the pointer moves from row to row.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(selected, &enter);
    QCoreApplication::sendEvent(other, &enter);
    EXPECT_FALSE(selected->editBtn()->isVisibleTo(selected));
    EXPECT_TRUE(other->editBtn()->isVisibleTo(other));
}

TEST_F(RecordFileWindowTest, TheDrawnListShowsTheSelectedRowInTheAccentColour)
{
    list({makePlainFile("a.mp4"), makePlainFile("b.mp4")});
    auto window = openWindow();
    QTableWidget* table = window->tableView();
    const QImage picture = window->grab().toImage();
    auto pixelAtRow = [&](int row) {
        const QPoint inRow = table->viewport()->mapTo(window.get(), QPoint(table->viewport()->width() - 4,
                                                                           table->rowViewportPosition(row) + 4));
        return picture.pixelColor(inRow * picture.devicePixelRatio());
    };
    EXPECT_EQ(pixelAtRow(0), QColor("#3B99FC"));
    EXPECT_EQ(pixelAtRow(1), QColor("#36353D"));
}

TEST_F(RecordFileWindowTest, ClosingHidesTellsTheOpenerAndLeavesTheWindowsMenu)
{
    auto window = openWindow();
    auto listed = [&] {
        const QList<WindowMenuEntries::Entry> entries = WindowMenuEntries::shared().entries();
        return std::any_of(entries.cbegin(), entries.cend(),
                           [&](const WindowMenuEntries::Entry& entry) { return entry.window == window.get(); });
    };
    EXPECT_TRUE(listed());
    RecordFileWindow* told = nullptr;
    window->setDisapperHandle([&](RecordFileWindow* closed) { told = closed; });
    window->close();
    EXPECT_EQ(told, window.get());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(listed());
    window->show();
    EXPECT_TRUE(listed());
}

TEST_F(RecordFileWindowTest, ARightClickSelectsTheRowItPointsAtUnlessItIsInASelectionOfSeveral)
{
    list({makePlainFile("a.mp4"), makePlainFile("b.mp4"), makePlainFile("c.mp4")});
    auto window = openWindow();
    window->activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isActiveWindow(); }));
    auto rightClick = [&](int row) {
        RecordFileCell* cell = window->cellAtRow(row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), cell->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(cell, &event);
    };
    // The window takes the new selection a moment later.
    rightClick(2);
    ASSERT_TRUE(vdtest::waitUntil([&] {
        const RecordFileList selected = window->selectedFilesArr();
        return selected.size() == 1 && selected.first()->fileName() == "c.mp4";
    }));

    selectRecordRows(window.get(), {0, 1});
    rightClick(2);
    vdtest::spin(50);
    EXPECT_EQ(window->selectedFilesArr().size(), 2);
}

TEST_F(RecordFileWindowTest, DoubleClicksSpaceAndHeaderPlayOpenOnePlayerASecond)
{
    const QString clip = makeMovie("clip.mp4");
    const QString notes = makePlainFile("notes.txt");
    list({clip, notes});
    auto window = openWindow();

    QWidget* viewport = window->tableView()->viewport();
    const QPoint centre = window->cellAtRow(0)->mapTo(viewport, rowCentre(window.get(), 0));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    vdtest::waitForMainQueue();
    EXPECT_EQ(opened, QStringList{clip});
    EXPECT_EQ(PlayWindow::cacheFiles().value(0), clip);

    ASSERT_TRUE(waitUntilRecordListIsNotBusy());
    QTest::keyClick(window->tableView(), Qt::Key_Space);
    EXPECT_EQ(opened, QStringList({clip, clip}));

    // A file of no playable kind opens nothing on a double click.
    ASSERT_TRUE(waitUntilRecordListIsNotBusy());
    selectRecordRows(window.get(), {1});
    const QPoint second = window->cellAtRow(1)->mapTo(viewport, rowCentre(window.get(), 1));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
    vdtest::waitForMainQueue();
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(RecordFileWindowTest, FilesGoneBehindItsBackStayDimmedAndActionsChangeNothing)
{
    const QString deleted = makeMovie("deleted.mp4");
    const QString renamed = makeMovie("renamed.mp4");
    list({deleted, renamed});
    auto window = openWindow();
    window->hide();
    ASSERT_TRUE(QFile::remove(deleted));
    ASSERT_TRUE(QFile::rename(renamed, home.filePath("elsewhere.mp4")));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        RecordFileCell* cell = window->cellAtRow(row);
        EXPECT_FALSE(cell->fileExited());
        EXPECT_NEAR(nameAlpha(cell), 0.3, 0.01);
        selectRecordRows(window.get(), {row});
        EXPECT_EQ(window->selectFileType(), SelectVideo);

        struct Action
        {
            const char* what;
            std::function<void()> run;
        };
        // Deleting is the one action that does change something (below).
        const Action actions[] = {
            {"space", [&] { QTest::keyClick(window->tableView(), Qt::Key_Space); }},
            {"header play", [&] { window->listHeaderView()->playBtn()->click(); }},
            {"rename", [&] { QTest::keyClick(window->tableView(), Qt::Key_Return); }},
        };
        for (const Action& action : actions) {
            SCOPED_TRACE(action.what);
            action.run();
            EXPECT_EQ(alertTitle(window.get()), "The File Cannot Be Found");
            EXPECT_FALSE(cell->isEditingName());
            window->shownAlert()->cancelBtnClicked();
            EXPECT_EQ(window->shownAlert(), nullptr);
        }
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(RecordFileManager::manager().recordFiles().size(), 2);
    EXPECT_TRUE(QFile::exists(home.filePath("elsewhere.mp4")));

    // The sheet's confirm button shows the folder that held the file.
    window->fileRightMenuViewDidClick(RecordFileWindow::PlayAction);
    window->shownAlert()->openFolder();
    EXPECT_EQ(revealed, QStringList{QFileInfo(renamed).absolutePath()});
}

TEST_F(RecordFileWindowTest, DeletingAsksFirstAndRemovesOnlyTheChosenFiles)
{
    const QStringList files = listPlainFiles({"a.mp4", "b.mp4", "c.mp4"});
    const QString& a = files[0];
    const QString& b = files[1];
    const QString& c = files[2];
    auto window = openWindow();

    selectRecordRows(window.get(), {0, 2});
    window->listHeaderView()->deleteBtn()->click();
    ASSERT_NE(window->shownAlert(), nullptr);
    EXPECT_EQ(window->shownAlert()->subtitleLbl()->text(), "Are you sure to delete the file(s)?");
    EXPECT_TRUE(window->isDeleteAlert());
    window->shownAlert()->cancelBtnClicked();
    EXPECT_FALSE(window->isDeleteAlert());
    EXPECT_EQ(RecordFileManager::manager().recordFiles().size(), 3);
    EXPECT_EQ(window->selectedFilesArr().size(), 2);

    // Return confirms the open question instead of renaming, whichever
    // window holds the keys.
    window->listHeaderView()->deleteBtn()->click();
    ASSERT_NE(window->shownAlert(), nullptr);
    QTest::keyClick(window->shownAlert(), Qt::Key_Return);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_FALSE(QFile::exists(c));
    ASSERT_EQ(window->tableView()->rowCount(), 1);
    EXPECT_FALSE(window->cellAtRow(0)->isEditingName());

    selectRecordRows(window.get(), {0});
    window->fileRightMenuViewDidClick(RecordFileWindow::DeleteAction);
    EXPECT_EQ(window->shownAlert()->subtitleLbl()->text(), "Are you sure to delete all files?");
    window->shownAlert()->openFolder();
    EXPECT_EQ(window->tableView()->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(headerEnabled(window.get()).isEmpty());
}

// A vanished file's row can still be deleted: the user learns the file is
// gone, then its row goes, whichever way the sheet is answered, and the
// selected files still there are asked about as usual.
TEST_F(RecordFileWindowTest, DeletingAVanishedFileDropsItsRowOnceTheUserKnows)
{
    const QStringList files = listPlainFiles({"gone.mp4", "chosen.mp4", "kept.mp4"});
    const QString& gone = files[0];
    const QString& chosen = files[1];
    const QString& kept = files[2];
    auto window = openWindow();
    ASSERT_TRUE(QFile::remove(gone));

    selectRecordRows(window.get(), {0, 1});
    window->listHeaderView()->deleteBtn()->click();
    EXPECT_EQ(alertTitle(window.get()), "The File Cannot Be Found");
    EXPECT_EQ(window->tableView()->rowCount(), 3) << "the row stays while the sheet tells";
    window->shownAlert()->cancelBtnClicked();
    EXPECT_EQ(window->tableView()->rowCount(), 2);
    ASSERT_NE(window->shownAlert(), nullptr);
    EXPECT_EQ(window->shownAlert()->subtitleLbl()->text(), "Are you sure to delete the file(s)?");
    window->shownAlert()->openFolder();
    EXPECT_FALSE(QFile::exists(chosen));
    ASSERT_EQ(window->tableView()->rowCount(), 1);
    EXPECT_EQ(window->cellAtRow(0)->fileData()->filePath(), kept);

    // Alone in the selection, a vanished file asks nothing more; the
    // sheet's own button still shows its folder.
    const QString alsoGone = listPlainFiles({"also gone.mp4"}).first();
    ASSERT_TRUE(QFile::remove(alsoGone));
    selectRecordRows(window.get(), {0});
    window->fileRightMenuViewDidClick(RecordFileWindow::DeleteAction);
    EXPECT_EQ(alertTitle(window.get()), "The File Cannot Be Found");
    window->shownAlert()->openFolder();
    EXPECT_EQ(revealed, QStringList{QFileInfo(alsoGone).absolutePath()});
    EXPECT_EQ(window->shownAlert(), nullptr);
    ASSERT_EQ(RecordFileManager::manager().recordFiles().size(), 1);
    EXPECT_EQ(RecordFileManager::manager().recordFiles().first()->filePath(), kept);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(headerEnabled(window.get()).isEmpty());
}

TEST_F(RecordFileWindowTest, RenamingInTheRowMovesTheFileAndSaysHowItWent)
{
    const QString clip = makePlainFile("clip.mp4");
    makePlainFile("taken.mp4");
    list({clip});
    auto window = openWindow();
    RecordFileCell* cell = window->cellAtRow(0);

    auto rename = [&](const QString& typed) {
        QTest::keyClick(window->tableView(), Qt::Key_Return);
        EXPECT_TRUE(cell->isEditingName());
        cell->nameField()->setText(typed);
        // Return ends the rename and must not reach the list, which would
        // start another.
        QTest::keyClick(cell->nameField(), Qt::Key_Return);
        EXPECT_FALSE(cell->isEditingName());
    };

    rename(QStringLiteral("taken"));
    EXPECT_EQ(toasts(window.get()), QStringList{"Rename failed. Another file with the same name already exists."});
    EXPECT_EQ(cell->nameLbl()->text(), "clip.mp4");
    EXPECT_TRUE(QFile::exists(clip));

    rename(QStringLiteral("a:b"));
    EXPECT_TRUE(toasts(window.get()).contains("Rename failed. Please do not include special characters."));
    EXPECT_TRUE(QFile::exists(clip));

    rename(QStringLiteral(" trip "));
    EXPECT_FALSE(cell->isEditingName());
    EXPECT_TRUE(toasts(window.get()).contains("Renamed Successfully"));
    EXPECT_EQ(cell->nameLbl()->text(), " trip .mp4");
    EXPECT_TRUE(QFile::exists(home.filePath(" trip .mp4")));
    EXPECT_FALSE(QFile::exists(clip));
    EXPECT_EQ(RecordFileManager::manager().recordFiles().first()->filePath(), home.filePath(" trip .mp4"));
    EXPECT_EQ(window->selectedFilesArr().first()->fileName(), " trip .mp4");

    // Typing the bare extension changes nothing.
    rename(QStringLiteral("mp4"));
    EXPECT_EQ(cell->nameLbl()->text(), " trip .mp4");
    EXPECT_TRUE(QFile::exists(home.filePath(" trip .mp4")));

    // A file renamed away while its row was being edited is not lost.
    QTest::keyClick(window->tableView(), Qt::Key_Return);
    ASSERT_TRUE(QFile::rename(home.filePath(" trip .mp4"), home.filePath("moved.mp4")));
    cell->nameField()->setText(QStringLiteral("again"));
    emit cell->nameField()->editingFinished();
    EXPECT_TRUE(toasts(window.get()).contains("Rename Failed"));
    EXPECT_TRUE(QFile::exists(home.filePath("moved.mp4")));
    EXPECT_FALSE(QFile::exists(home.filePath("again.mp4")));
    EXPECT_NEAR(nameAlpha(cell), 0.3, 0.01);
}

} // namespace

} // namespace app
