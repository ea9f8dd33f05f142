#include "EditorMovieExport.h"
#include "EditorSourceMakers.h"
#include "KeyedMovieEditorTest.h"

#include "app/editor/EditToolView.h"
#include "app/editor/PlayToolView.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TrackView.h"
#include "app/editor/timeline/TracksView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/PopMenu.h"
#include "engine/model/QVTextParameter.h"
#include "engine/views/QVProjectEditView.h"

#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QImage>
#include <QPushButton>

#include <cmath>

using namespace vdtest;
using app::EditWindow;
using app::TimeLineView;

namespace {

// A real editor on an 8 s recording keyed as the program's own are: what its
// canvas shows after edits, undo, redo and a reopen, by the pictures of the
// movie FFmpeg decodes.
class EditWindowPictureTest : public KeyedMovieEditorTest
{
protected:
    void SetUp() override
    {
        KeyedMovieEditorTest::SetUp();
        if (IsSkipped())
            return;
        openKeyedMovie(8, {1280, 800});
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return ruler()->pixPerSeconds() > 0 && editor->width() == 1280; }));
    }

    TimeLineView* ruler() const { return editor->timeLineView(); }
    // Clicks the ruler at `time`; the play head where it lands.
    double clickRuler(double time)
    {
        SyntheticInput::click(onRuler(time));
        EXPECT_TRUE(waitUntil([&] { return std::abs(ruler()->currentTime() - time) < 0.05; }))
            << ruler()->currentTime();
        return ruler()->currentTime();
    }
    QPushButton* editButton(int index) const { return editor->operateEditToolView()->buttons().at(index); }
    // Picks an entry of the play tool bar's speed list.
    void pickSpeed(quint64 index)
    {
        app::BasePopView* speeds = editor->operatePlayToolView()->speedView();
        speeds->itemAction();
        ASSERT_TRUE(speeds->popMenu());
        click(speeds->popMenu()->rowView(int(index)));
    }
    // A text from `start` for 3 s, on a black field that stands out.
    engine::QVSourcePtr addFieldText(double start)
    {
        const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(EditorSourceMakers::text(start, 3, "Zero"));
        text->setBaseFrame(QRectF(100, 120, 440, 120));
        text->parameter()->textParameter()->setFieldColor(Qt::black);
        text->parameter()->textParameter()->setTextBackgroundEnabled(true);
        editor->projectRefreshSource(text, false, false, false);
        return text;
    }
    void addTextFromZero() { addFieldText(0); }
    // The switch of the timeline's row that holds `clip`, once it has one.
    QPushButton* rowSwitch(const engine::QVSourcePtr& clip) const
    {
        QPushButton* found = nullptr;
        waitUntil([&] {
            for (app::TrackView* row : editor->trackView()->o_trackViews()) {
                if (row->sources().contains(clip))
                    found = row->controlBtn();
            }
            return found != nullptr;
        });
        return found;
    }
    // Whether a picture shows the text's field where the movie's picture
    // shows the pattern.
    static bool fieldShown(const QImage& picture, const QImage& movieFrame)
    {
        // The field in the pictures compared, measured down from the top.
        const QRect field(25, 30, 110, 30);
        return meanChannelDifference(ExactFrames::small(picture).copy(field), movieFrame.copy(field)) > 40;
    }

    static constexpr int kUndo = 0;
    static constexpr int kRedo = 1;
    static constexpr int kSplit = 3;
    static constexpr quint64 kTwiceAsFast = 3;

};

} // namespace

TEST_F(EditWindowPictureTest, SplitUndoAndRedoKeepTheExactPictureAtThePlayHead)
{
    const double playHead = clickRuler(5.2);
    ASSERT_TRUE(comesToShow(playHead)) << describe(playHead);
    const engine::QVProjectPtr project = editor->project();
    for (int button : {kSplit, kUndo, kRedo, kUndo}) {
        SCOPED_TRACE(button);
        const qsizetype clips = project->assetClips().size();
        ASSERT_TRUE(waitUntil([&] { return editButton(button)->isEnabled(); }));
        ASSERT_TRUE(clickOnce(editButton(button)));
        ASSERT_TRUE(waitUntil([&] { return project->assetClips().size() != clips; }));
        EXPECT_TRUE(comesToShow(ruler()->currentTime())) << describe(ruler()->currentTime());
    }
}

TEST_F(EditWindowPictureTest, ASpeedChangeAndItsUndoShowTheClipAtItsSpeedAtOnce)
{
    const double playHead = clickRuler(1.3);
    ASSERT_TRUE(comesToShow(playHead)) << describe(playHead);
    const engine::QVSourcePtr clip = editor->project()->assetClips().first();
    editor->trackView()->selectSource(clip);
    ASSERT_TRUE(editor->operatePlayToolView()->speedClickEnable());
    pickSpeed(kTwiceAsFast);
    ASSERT_TRUE(waitUntil([&] { return clip->parameter()->speed() == 2; }));
    EXPECT_NEAR(ruler()->duration(), 4, 0.05) << "the ruler's length";
    // The play head stays; the clip's picture there is twice as far in.
    EXPECT_TRUE(comesToShow(2 * ruler()->currentTime()))
        << describe(2 * ruler()->currentTime());

    ASSERT_TRUE(clickOnce(editButton(kUndo)));
    ASSERT_TRUE(waitUntil([&] { return clip->parameter()->speed() == 1; }));
    EXPECT_TRUE(comesToShow(ruler()->currentTime())) << describe(ruler()->currentTime());
}

TEST_F(EditWindowPictureTest, AReopenedProjectShowsTheExactPictureAndItsOverlaysFromZero)
{
    addTextFromZero();
    ASSERT_TRUE(waitUntil([&] { return fieldShown(canvasPicture(), frames.frame(0)); })) << "the text at 0 s";

    editor = reopenSaved(editor);
    ASSERT_TRUE(editor);
    editor->resize(1280, 800);
    ASSERT_TRUE(waitUntil([&] { return ruler()->pixPerSeconds() > 0 && editor->width() == 1280; }));
    ASSERT_EQ(ruler()->currentTime(), 0) << "a reopened project starts at its beginning";
    EXPECT_TRUE(waitUntil([&] { return fieldShown(canvasPicture(), frames.frame(0)); }, kExactPictureMs))
        << "the text at 0 s";
    // The text covers part of the picture: the exact picture shows in the
    // rest of it.
    EXPECT_TRUE(comesToShow(0)) << describe(0);

    const double playHead = clickRuler(2.6);
    EXPECT_TRUE(comesToShow(playHead)) << describe(playHead);
    EXPECT_TRUE(fieldShown(canvasPicture(), frames.at(playHead))) << "the text while it lasts";
}

TEST_F(EditWindowPictureTest, TheExportsFirstPictureCarriesTheTextThatStartsAtZero)
{
    addTextFromZero();
    const QString movie = exportedMp4(*editor, home.filePath("Export"), "keyed-vidlark", *alerts);
    ASSERT_FALSE(movie.isEmpty()) << alerts->titles().join(", ").toStdString();
    ExactFrames exported;
    ASSERT_TRUE(exported.decode(movie));
    ASSERT_GE(exported.count(), 90);
    EXPECT_TRUE(fieldShown(exported.frame(0), frames.frame(0))) << "the text in the first picture";
    EXPECT_TRUE(fieldShown(exported.at(1.5), frames.at(1.5))) << "and while it lasts";
    EXPECT_FALSE(fieldShown(exported.at(4), frames.at(4))) << "not after it";
}

// The flag of a text hidden with its row, while the text comes into sight
// and while another tool is picked, and shown again: the canvas shows it,
// whichever tool draws it, exactly while the export would hold it.
TEST_F(EditWindowPictureTest, ATextWhoseRowIsShownAgainShowsWhereverItCameIntoSight)
{
    const engine::QVSourcePtr text = addFieldText(2);
    struct Case
    {
        const char* name;
        int hiddenIn;
        int shownIn;
    };
    const Case cases[] = {
        {"in the text tool", EditWindow::TextTool, EditWindow::TextTool},
        {"without a tool", EditWindow::NoTool, EditWindow::NoTool},
        {"hidden in the text tool, shown in the shape tool", EditWindow::TextTool, EditWindow::ShapeTool},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->setOperateType(c.hiddenIn);
        clickRuler(1);
        QPushButton* eye = rowSwitch(text);
        ASSERT_TRUE(eye && clickOnce(eye));
        ASSERT_TRUE(waitUntil([&] { return text->hidden(); }));
        const double playHead = clickRuler(3.2);
        ASSERT_TRUE(comesToShow(playHead)) << describe(playHead);
        editor->setOperateType(c.shownIn);
        EXPECT_TRUE(comesToShow(playHead)) << "no field: " << describe(playHead);
        EXPECT_FALSE(fieldShown(canvasPicture(), frames.at(playHead))) << "the hidden text stays hidden";

        eye = rowSwitch(text);
        ASSERT_TRUE(eye && clickOnce(eye));
        ASSERT_TRUE(waitUntil([&] { return !text->hidden(); }));
        EXPECT_TRUE(waitUntil([&] { return fieldShown(canvasPicture(), frames.at(playHead)); }, kExactPictureMs))
            << "the text shows again";
    }
}

// A Matroska movie, which the engine decodes itself rather than through the
// player that takes MP4 files.
class EditWindowDecodedPictureTest : public KeyedMovieEditorTest
{
protected:
    void expectAClickShowsTheExactPicture(double time)
    {
        SCOPED_TRACE(time);
        SyntheticInput::click(onRuler(time));
        ASSERT_TRUE(waitUntil([&] { return std::abs(editor->timeLineView()->currentTime() - time) < 0.05; }));
        EXPECT_TRUE(comesToShow(editor->timeLineView()->currentTime()))
            << describe(editor->timeLineView()->currentTime());
    }
};

TEST_F(EditWindowDecodedPictureTest, AMovieTheEngineDecodesShowsTheExactPictureAfterClicksAndAHover)
{
    openKeyedMovie(8, {1280, 800}, QStringLiteral("keyed.mkv"));
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return editor->timeLineView()->pixPerSeconds() > 0; }));
    // Far, then a few pictures on.
    for (double time : {5.2, 5.3})
        expectAClickShowsTheExactPicture(time);
    const QPoint over = onRuler(2.9);
    SyntheticInput::moveTo(over);
    EXPECT_TRUE(comesToShow(timeAt(over))) << describe(timeAt(over));
}

// Back across a key frame after a few pictures on. The project counts 25
// pictures a second on a movie of 30: the count before 4.449 s falls inside
// the picture before the one there, which a clock moved to that count showed.
TEST_F(EditWindowDecodedPictureTest, AClickBackAcrossAKeyFrameShowsTheExactPicture)
{
    openKeyedMovie(8, {1280, 800}, QStringLiteral("keyed.mkv"));
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return editor->timeLineView()->pixPerSeconds() > 0; }));
    for (double time : {5.2, 5.3, 4.45})
        expectAClickShowsTheExactPicture(time);
}
