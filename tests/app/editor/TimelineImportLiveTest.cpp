#include "EditorFixture.h"
#include "TimelineImportFixture.h"
#include "TimelineLiveFixture.h"
#include "TimelineViewConsistency.h"

#include "app/editor/QVUndoManager.h"
#include "app/editor/timeline/EditPlayView.h"
#include "app/editor/timeline/MediaFilePanel.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/editor/timeline/TracksView.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"

#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <optional>

using namespace vdtest;
using app::TrackLayerIndex;
using app::TracksView;

namespace {

// Where this program last heard a drag from outside rest, on the screen:
// the position of the last drag move any of its widgets was sent.
class HeardDragPosition : public QObject
{
public:
    HeardDragPosition() { qApp->installEventFilter(this); }
    ~HeardDragPosition() override { qApp->removeEventFilter(this); }

    std::optional<QPoint> position;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            if (auto* widget = qobject_cast<QWidget*>(receiver))
                position = widget->mapToGlobal(static_cast<QDragMoveEvent*>(event)->position()).toPoint();
        }
        return false;
    }
};

// Another program that drags files: a small square that starts a drag of
// its files when pressed (vd_drag_files), ended with the case.
class DragSourceProgram
{
public:
    static constexpr int kSize = 60;

    DragSourceProgram(const QPoint& at, const QStringList& files) : m_at(at)
    {
        m_process.start(QStringLiteral(VD_DRAG_FILES_PATH),
                        QStringList{QString::number(at.x()), QString::number(at.y()), QString::number(kSize)} + files);
    }
    ~DragSourceProgram()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool ready() { return saidLine("ready", 10000); }
    // Presses the square and carries the drag to `to` as a hand does, in
    // steps, `whileOver` running once it is there, before the release. The
    // drag's source tells the target a new position only once the target
    // answered the one before, and drops the moves in between: where the
    // target has not heard that the drag rests at a spot, the pointer moves
    // there again.
    void dragTo(const QPoint& to, const std::function<void()>& whileOver = {})
    {
        const QPoint from = m_at + QPoint(kSize / 2, kSize / 2);
        SyntheticInput::moveTo(from);
        SyntheticInput::press();
        ASSERT_TRUE(saidLine("dragging", 5000)) << "the other program started its drag";
        m_heard.emplace();
        constexpr int kSteps = 8;
        const QPoint nearby = to + QPoint(1, 0);
        for (int step = 1; step <= kSteps; ++step)
            SyntheticInput::moveTo(from + (nearby - from) * step / kSteps);
        EXPECT_TRUE(moveUntil(nearby, [&] { return heardAt(nearby); })) << "the drag reached the target";
        // The last step onto the spot: the target hears where the drag rests.
        EXPECT_TRUE(moveUntil(to, [&] { return heardAt(to); })) << "the target heard where it rests";
        if (whileOver)
            whileOver();
        SyntheticInput::release();
        EXPECT_TRUE(saidLine("done", 5000)) << "the other program ended its drag";
        m_heard.reset();
    }

    // During the drag, moves the pointer onto `spot` while `reached` does
    // not hold: a step aside first, answered before the pointer goes onto
    // the spot again, so that the source does not drop that move too.
    bool moveUntil(const QPoint& spot, const std::function<bool()>& reached)
    {
        const QPoint aside = spot + QPoint(0, 1);
        for (int attempt = 0; attempt < 20 && !reached(); ++attempt) {
            if (attempt > 0) {
                SyntheticInput::moveTo(aside);
                waitUntil([&] { return heardAt(aside); }, 250);
            }
            SyntheticInput::moveTo(spot);
            waitUntil(reached, 250);
        }
        return reached();
    }

private:
    // Waits for the program to print a line starting with `word`.
    bool saidLine(const char* word, int timeoutMs)
    {
        return waitUntil([&] { return m_process.canReadLine() && m_process.readLine().startsWith(word); },
                         timeoutMs);
    }

    bool heardAt(const QPoint& spot) const { return m_heard && m_heard->position == spot; }

    QPoint m_at;
    QProcess m_process;
    std::optional<HeardDragPosition> m_heard;
};

// Media brought into a real editor as a user brings it: files dragged in
// from another program onto the rows and, with the music list open, onto
// the preview; an insert through the real file panel with the path typed;
// the track area's context menu and the editor's insert items; the drop
// cover and the alert as they show.
class TimelineImportLiveTest : public TimelineLiveTest
{
protected:
    void SetUp() override
    {
        TimelineLiveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        waitForMainQueueDelay(0.5);
    }
    void TearDown() override
    {
        app::MediaFilePanel::setDialogRunner(nullptr);
        TimelineLiveTest::TearDown();
    }

    QPoint onTracks(const QPoint& local) const { return tracks()->mapToGlobal(local); }
    // Away from the editor, at the bottom right of the screen.
    QPoint besideEditor() const
    {
        const QRect screen = QApplication::primaryScreen()->geometry();
        return screen.bottomRight() - QPoint(DragSourceProgram::kSize + 20, DragSourceProgram::kSize + 20);
    }
    // The edit undone and redone through the editor's own history.
    void expectUndoAndRedo(const QStringList& before)
    {
        const QStringList after = timelineState(*project());
        ASSERT_NE(after, before);
        expectConsistent("edited");
        app::QVUndoManager& history = app::QVUndoManager::defaultManager();
        ASSERT_TRUE(history.canUndo());
        history.undo();
        waitForMainQueueDelay(0.2);
        EXPECT_EQ(timelineState(*project()), before);
        expectConsistent("undone");
        ASSERT_TRUE(history.canRedo());
        history.redo();
        waitForMainQueueDelay(0.2);
        EXPECT_EQ(timelineState(*project()), after);
        expectConsistent("redone");
    }
    // Runs `act` once `shown` finds a window up: inside the modal run of a
    // panel or a menu, where the case itself waits.
    template <typename Window>
    static void whenShown(std::function<Window*()> shown, std::function<void(Window*)> act)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, shown, act] {
            if (Window* window = shown(); window && window->isVisible()) {
                poll->stop();
                poll->deleteLater();
                act(window);
            }
        });
        poll->start(100);
    }
    // Runs `act` once a file panel is up and has the keyboard in its name
    // field; a panel still up after a while is cancelled, so a slip fails
    // the case rather than hanging it.
    static void whenPanelShows(std::function<void(QFileDialog*)> act)
    {
        whenShown<QFileDialog>(
            [] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                if (!name)
                    return static_cast<QFileDialog*>(nullptr);
                if (!dialog->property("watched").toBool()) {
                    dialog->setProperty("watched", true);
                    QTimer::singleShot(15000, dialog, &QDialog::reject);
                }
                dialog->activateWindow();
                name->setFocus();
                return dialog->isActiveWindow() && name->hasFocus() ? dialog : nullptr;
            },
            std::move(act));
    }
    static void typeText(const QString& text)
    {
        for (const QChar c : text) {
            if (c == '/')
                SyntheticInput::key("slash");
            else if (c == '.')
                SyntheticInput::key("period");
            else if (c == '-')
                SyntheticInput::key("minus");
            else if (c == '_')
                SyntheticInput::key("shift+minus");
            else if (c.isUpper())
                SyntheticInput::key(QStringLiteral("shift+") + c.toLower());
            else
                SyntheticInput::key(QString(c));
        }
    }

    ImportMedia media{home};
};

TEST_F(TimelineImportLiveTest, FilesDraggedFromAnotherProgramBecomeClipsUnderTheCover)
{
    const QStringList before = timelineState(*project());
    const QString photo = media.picture("wide.png", {1000, 500});
    const QString song = media.sound("song.mp3", 2);
    DragSourceProgram program(besideEditor(), {song, photo});
    ASSERT_TRUE(program.ready()) << "the other program shows its square";
    const QPoint dropAt(int(tracks()->frontOffset()) + 150, tracks()->height() / 2);
    const QImage bare = tracks()->grab().toImage();
    QImage covered;
    float expected = 0;
    program.dragTo(onTracks(dropAt), [&] {
        EXPECT_TRUE(tracks()->dragPopView()->isVisible()) << "the cover shows the drop will be taken";
        covered = tracks()->grab().toImage();
        expected = std::max(0.0f, tracks()->originTime() +
                                      (dropAt.x() - tracks()->frontOffset()) / float(tracks()->pixPerSeconds()));
    });
    ASSERT_TRUE(waitUntil([&] { return project()->annotations().size() == 1; }, 5000)) << "the drop arrived";
    EXPECT_FALSE(tracks()->dragPopView()->isVisible()) << "no cover after the drop";
    // The cover lightens the rows it lies over.
    const QPoint sample(tracks()->width() - 20, tracks()->height() - 10);
    EXPECT_GT(covered.pixelColor(sample).lightness(), bare.pixelColor(sample).lightness());

    ASSERT_EQ(project()->assetClips().size(), 2);
    const engine::QVSourcePtr added = project()->assetClips().last();
    EXPECT_EQ(added->sourceType(), engine::QVSource::ImageSource);
    EXPECT_EQ(added->baseFrame(), QRectF(0, 0, 2160, 1080));
    const engine::QVSourcePtr music = project()->annotations().first();
    EXPECT_NEAR(music->startTime(), expected, 0.01) << "under the pointer as it was released";
    EXPECT_EQ(TrackLayerIndex::kind(music->annotaionLayerIndex()), TrackLayerIndex::Audio);
    expectUndoAndRedo(before);
}

TEST_F(TimelineImportLiveTest, ADragThatLeavesTheRowsTakesItsCoverAlong)
{
    DragSourceProgram program(besideEditor(), {media.video("clip.mp4", 1)});
    ASSERT_TRUE(program.ready());
    app::TimeLineView* ruler = editor->timeLineView();
    const QPoint away = ruler->mapToGlobal(ruler->rect().center());
    program.dragTo(onTracks(QPoint(tracks()->width() / 2, tracks()->height() / 2)), [&] {
        EXPECT_TRUE(tracks()->dragPopView()->isVisible());
        EXPECT_TRUE(program.moveUntil(away, [&] { return !tracks()->dragPopView()->isVisible(); }))
            << "gone once the drag left the rows";
    });
    waitForMainQueueDelay(0.4);
    EXPECT_EQ(project()->assetClips().size(), 1) << "dropped where nothing takes it";
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());
}

TEST_F(TimelineImportLiveTest, SoundDraggedOntoThePreviewInMusicModeBecomesMusic)
{
    editor->annotation_insertMusic();
    ASSERT_TRUE(waitUntil([&] { return editor->editPlayView()->acceptDrops(); })) << "music mode takes drops";
    const QStringList before = timelineState(*project());
    DragSourceProgram program(besideEditor(), {media.sound("song.mp3", 2)});
    ASSERT_TRUE(program.ready());
    app::EditPlayView* preview = editor->editPlayView();
    program.dragTo(preview->mapToGlobal(preview->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return project()->annotations().size() == 1; }, 5000)) << "the drop arrived";
    const engine::QVSourcePtr music = project()->annotations().first();
    EXPECT_EQ(music->subType(), engine::QVSource::MusicSubType);
    EXPECT_EQ(QFileInfo(music->filePath()).absolutePath(), project()->projectPath() + "/music");
    EXPECT_TRUE(QFileInfo::exists(music->filePath()));
    expectUndoAndRedo(before);
}

TEST_F(TimelineImportLiveTest, APathTypedIntoTheRealPanelIsInserted)
{
    const QString video = media.video("typed.mp4", 1);
    const QStringList before = timelineState(*project());
    whenPanelShows([video](QFileDialog* dialog) {
        // The panel offers what the catalogue lists, in both cases.
        EXPECT_TRUE(dialog->nameFilters().join(' ').contains("*.MP4"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        typeText(video);
        SyntheticInput::key("Return");
    });
    editor->file_insertVideo();
    ASSERT_TRUE(waitUntil([&] { return project()->assetClips().size() == 2; }, 10000)) << "the typed file came in";
    EXPECT_EQ(project()->assetClips().last()->filePath(), video);
    expectUndoAndRedo(before);
}

TEST_F(TimelineImportLiveTest, TheContextMenuAndTheInsertItemsOpenThePanels)
{
    QStringList panels;
    std::optional<QStringList> answer;
    app::MediaFilePanel::setDialogRunner([&](QFileDialog& dialog) {
        panels << dialog.nameFilters().join(' ').section(' ', 0, 0);
        return answerPanel(dialog, answer);
    });
    // A click with the other button on the rows, then "Add Images".
    answer = QStringList{media.picture("shot.png", {64, 48})};
    QStringList items;
    whenShown<QMenu>([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                     [&items](QMenu* menu) {
                         QAction* images = nullptr;
                         for (QAction* action : menu->actions()) {
                             items << action->text();
                             if (action->text() == "Add Images")
                                 images = action;
                         }
                         if (images)
                             SyntheticInput::click(menu->mapToGlobal(menu->actionGeometry(images).center()));
                         else
                             menu->close();
                     });
    SyntheticInput::click(onTracks(QPoint(tracks()->width() / 2, tracks()->height() - 15)), 3);
    ASSERT_TRUE(waitUntil([&] { return project()->assetClips().size() == 2; }));
    EXPECT_EQ(items, QStringList({"Add Videos", "Add Images", "Add Audios"}));
    EXPECT_EQ(project()->assetClips().last()->sourceType(), engine::QVSource::ImageSource);

    answer = QStringList{media.sound("song.m4a", 1)};
    editor->file_insertAudio();
    ASSERT_TRUE(waitUntil([&] { return project()->annotations().size() == 1; }));
    answer = std::nullopt;
    editor->file_insertVideo();
    editor->file_insertPhoto();
    waitForMainQueueDelay(0.3);
    EXPECT_EQ(panels, QStringList({"Images", "Audios", "Videos", "Images"}));
    expectConsistent("after");
}

TEST_F(TimelineImportLiveTest, ADamagedDropShowsTheNoteAsASheet)
{
    app::EditorAlerts::setShared(nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(media.file("broken.mp4", "not a movie"))});
    EXPECT_TRUE(dragOnto(*tracks(), data, QPointF(200, 20), true));
    app::FileNotFoundWindow* note = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        note = qobject_cast<app::FileNotFoundWindow*>(app::WindowPresentation::attachedSheet(editor));
        return note && note->isVisible();
    })) << "the note came as a sheet";
    EXPECT_EQ(note->titleLbl()->text(), "Note");
    EXPECT_EQ(note->subtitleLbl()->text(), "The file is damaged.");
    EXPECT_FALSE(note->cancelBtn()->isVisible());
    const QImage shown = note->grab().toImage();
    EXPECT_EQ(shown.size(), note->size());
    EXPECT_GT(shown.pixelColor(note->openBtn()->geometry().center()).lightness(), 0);
    EXPECT_EQ(project()->assetClips().size(), 1) << "nothing was added";
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());
    const QPointer<app::FileNotFoundWindow> open(note);
    EXPECT_TRUE(clickUntil(note->openBtn(), [&] { return !open || !open->isVisible(); })) << "OK closes it";
    EXPECT_FALSE(app::WindowPresentation::attachedSheet(editor));
}

} // namespace
