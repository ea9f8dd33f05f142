#include "EditorFixture.h"

#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HexColors.h"

#include "support/Images.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace vdtest;
using app::EditWindow;
using app::FileNotFoundWindow;

namespace {

const QString kSaveQuestion = QStringLiteral("The file is under editing. Are you sure to save and exit \uFF1F");
const QString kSavedTip = QStringLiteral("The file is saved in Recently Edited Files under File on the main menu.");

// What an alert must show: its texts, and each button's title (empty for a
// hidden button).
struct AlertLook
{
    QString title;
    QString subtitle;
    QString cancel;
    QString confirm;
    QString other;
};

// The pixels of `shot` inside `area` that stand out from the panel colour:
// text, icon or button.
int inkIn(const QImage& shot, const QRect& area)
{
    const QColor panel = app::HexColors::hex("#36353D");
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!closeColour(shot.pixelColor(x, y), panel, 40))
                ++ink;
        }
    }
    return ink;
}

QRect placeIn(const FileNotFoundWindow* alert, const QWidget* view)
{
    return QRect(view->mapTo(alert, QPoint(0, 0)), view->size());
}

// A picture of the shown alert, checked against the general alert's
// layout: the icon at the top left, the texts beside it from 24 points
// down, the buttons in a row 28 points above the bottom from the right edge
// (confirm, cancel, other; 5 apart), and bare panel everywhere else.
void expectDrawnAs(FileNotFoundWindow* alert, const AlertLook& look)
{
    const QImage shot = alert->grab().toImage();
    ASSERT_EQ(shot.size(), alert->size()) << "drawn at one pixel per point";
    EXPECT_EQ(shot.width(), 530);
    const QColor panel = app::HexColors::hex("#36353D");
    const QColor accent = app::HexColors::accentColor();
    EXPECT_TRUE(closeColour(shot.pixelColor(4, 4), panel, 3));
    EXPECT_TRUE(closeColour(shot.pixelColor(shot.width() - 4, shot.height() - 4), panel, 3));
    EXPECT_GT(inkIn(shot, placeIn(alert, alert->iconImg())), 400) << "the icon";

    EXPECT_EQ(alert->titleLbl()->text(), look.title);
    EXPECT_EQ(alert->subtitleLbl()->text(), look.subtitle);
    const QRect title = placeIn(alert, alert->titleLbl());
    const QRect subtitle = placeIn(alert, alert->subtitleLbl());
    EXPECT_EQ(title.topLeft(), QPoint(122, 24));
    EXPECT_EQ(subtitle.top(), title.bottom() + 1 + 8);
    EXPECT_GT(inkIn(shot, title), 100) << "the title is drawn where it is laid out";
    EXPECT_EQ(inkIn(shot, subtitle) > 0, !look.subtitle.trimmed().isEmpty());

    const int rowBottom = shot.height() - 28;
    int right = 510;
    int rowTop = rowBottom;
    const struct
    {
        QPushButton* button;
        QString text;
        bool filled;
    } row[] = {{alert->openBtn(), look.confirm, true},
               {alert->cancelBtn(), look.cancel, false},
               {alert->otherBtn(), look.other, false}};
    for (const auto& place : row) {
        SCOPED_TRACE(place.button->objectName().toStdString());
        if (place.text.isEmpty()) {
            EXPECT_TRUE(place.button->isHidden());
            continue;
        }
        ASSERT_FALSE(place.button->isHidden());
        EXPECT_EQ(place.button->text(), place.text);
        const QRect frame = placeIn(alert, place.button);
        EXPECT_EQ(frame.right() + 1, right);
        EXPECT_EQ(frame.bottom() + 1, rowBottom);
        EXPECT_GE(frame.width(), 111);
        // Filled with the accent, or a faint wash of it, beside the title.
        const QColor fill = shot.pixelColor(frame.left() + 4, frame.center().y());
        if (place.filled) {
            EXPECT_TRUE(closeColour(fill, accent, 3));
        } else {
            EXPECT_GT(fill.blue(), panel.blue());
            EXPECT_FALSE(closeColour(fill, accent, 30));
        }
        // The title in white on the accent, in the accent on the wash.
        const QColor ink = place.filled ? QColor(Qt::white) : accent;
        int titlePixels = 0;
        for (int y = frame.top() + 4; y < frame.bottom() - 4; ++y) {
            for (int x = frame.left() + 8; x < frame.right() - 8; ++x)
                titlePixels += closeColour(shot.pixelColor(x, y), ink, 40) ? 1 : 0;
        }
        EXPECT_GT(titlePixels, 20) << "the button's title is drawn";
        right = frame.left() - 5;
        rowTop = frame.top();
    }
    // Nothing else: bare panel left of the row, and between the texts and
    // the row.
    EXPECT_EQ(inkIn(shot, QRect(QPoint(0, rowTop), QPoint(right, rowBottom - 1))), 0) << "left of the buttons";
    const int textsBottom = std::max(title.bottom(), subtitle.bottom());
    EXPECT_EQ(inkIn(shot, QRect(QPoint(122, textsBottom + 2), QPoint(shot.width() - 1, rowTop - 2))), 0)
        << "between the texts and the buttons";
}

} // namespace

// The editor's questions and notes in the program's own alert
// (FileNotFoundWindow): the recorded alerts of the other editor tests give
// way to the general ones here.
class EditorAlertPicturesTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        app::EditorAlerts::setShared(nullptr);
    }

    // The alert on screen once it is up; null when none came.
    static FileNotFoundWindow* shownAlert()
    {
        FileNotFoundWindow* alert = nullptr;
        waitUntil([&] {
            alert = shownTopLevel<FileNotFoundWindow>();
            return alert != nullptr;
        });
        return alert;
    }
};

TEST_F(EditorAlertPicturesTest, TheCloseGiveWayAndSaveSheetsAreDrawnAsTheirAnswersAreLaidOut)
{
    enum class Raise { Close, GiveWay, FileSave };
    enum class Press { Cancel, Confirm, Other };
    const struct
    {
        const char* name;
        bool savedProject; // else a recording
        bool edited;
        Raise raise;
        AlertLook look;
        Press press;
        std::optional<AlertLook> then; // the sheet that follows, answered with its confirm button
        bool closes;
    } cases[] = {
        {"closing an edited recording, Save",
         false,
         true,
         Raise::Close,
         {kSaveQuestion, " ", "Save", "Cancel", "Delete"},
         Press::Cancel,
         AlertLook{kSavedTip, " ", "No prompt any more", "OK", ""},
         true},
        {"closing an edited saved project, Cancel",
         true,
         true,
         Raise::Close,
         {kSaveQuestion, " ", "Save", "Cancel", "Don't Save"},
         Press::Confirm,
         std::nullopt,
         false},
        {"giving way, Delete", false, true, Raise::GiveWay, {kSaveQuestion, " ", "Save", "Cancel", "Delete"},
         Press::Other, std::nullopt, true},
        {"File > Save", false, false, Raise::FileSave, {kSavedTip, " ", "", "OK", ""}, Press::Confirm, std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<EditWindow> editor = openEditor(recording());
        ASSERT_TRUE(editor);
        if (c.savedProject) {
            const QString folder = editor->projectPath();
            editor->saveAndClose();
            editor->releaseWindow();
            ASSERT_TRUE(waitGone(editor));
            editor = EditWindow::windowWithProjectAtPath(folder);
            ASSERT_TRUE(waitUntil([&] { return editor && editor->project(); }));
        }
        // An edit files a step in the undo history.
        if (c.edited)
            app::QVUndoManager::defaultManager().addSource(editor->project()->assetClips().first());
        std::optional<bool> gaveWay;
        if (c.raise == Raise::Close)
            editor->close();
        else if (c.raise == Raise::GiveWay)
            EditWindow::finishedCurrentEditWithBlock([&](bool finished) { gaveWay = finished; });
        else
            editor->file_saveAction();

        QPointer<FileNotFoundWindow> alert = shownAlert();
        ASSERT_TRUE(alert) << "the sheet is shown";
        expectDrawnAs(alert, c.look);
        click(c.press == Press::Cancel    ? alert->cancelBtn()
              : c.press == Press::Confirm ? alert->openBtn()
                                          : alert->otherBtn());
        ASSERT_TRUE(waitDeleted(alert)) << "an answered alert goes";
        if (c.then) {
            alert = shownAlert();
            ASSERT_TRUE(alert) << "the next sheet follows";
            expectDrawnAs(alert, *c.then);
            click(alert->openBtn());
            ASSERT_TRUE(waitDeleted(alert));
        }
        if (c.closes) {
            EXPECT_TRUE(waitGone(editor));
        } else {
            spin(400);
            EXPECT_TRUE(editor && editor->isVisible()) << "the editor stays";
        }
        if (c.raise == Raise::GiveWay) {
            EXPECT_EQ(gaveWay, std::optional<bool>(true));
        }
        if (editor)
            delete editor.data();
        EditWindow::setCurrentWindow(nullptr);
    }
}

TEST_F(EditorAlertPicturesTest, TheRefusalIsDrawnInTheModalAlert)
{
    const QString sound = media("sound.mp4", {.seconds = 1, .audioFrequency = 440, .video = false});
    bool drawn = false;
    // The alert runs application-modal: it is looked at and answered from
    // inside its run.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        FileNotFoundWindow* alert = shownTopLevel<FileNotFoundWindow>();
        if (!alert)
            return;
        poll.stop();
        expectDrawnAs(alert, {"Note", "The video file is damaged.", "Cancel", "OK", ""});
        drawn = true;
        click(alert->openBtn());
    });
    poll.start();
    EXPECT_EQ(EditWindow::windowWithFilePath(sound), nullptr);
    poll.stop();
    EXPECT_TRUE(drawn) << "the refusal was shown in the general alert";
}
