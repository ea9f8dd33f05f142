#include "KeyedMovieEditorTest.h"

#include "app/editor/EditToolView.h"
#include "app/editor/PlayToolView.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/views/QVProjectEditView.h"

#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"

#include <QImage>
#include <QPushButton>

using namespace vdtest;
using app::EditWindow;

namespace {

// A real editor on a 2 s recording with key frames at 0 and 1.5 s.
class EditWindowTimelineTest : public KeyedMovieEditorTest
{
protected:
    void SetUp() override
    {
        KeyedMovieEditorTest::SetUp();
        if (IsSkipped())
            return;
        openKeyedMovie(2);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_GT(editor->timeLineView()->pixPerSeconds(), 0) << "the ruler is laid out";
    }

    // Where `time` lies on the rows' empty second row.
    QPoint onRows(double time) const
    {
        return onTimeline(editor->trackView(), time, std::min(editor->trackView()->height() - 4, 64));
    }
    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
};

} // namespace

TEST_F(EditWindowTimelineTest, ADragOnTheRulerDuringPlaybackPausesShowsTheFramesUnderThePointerAndPlaysOn)
{
    editor->operatePlayToolView()->play();
    ASSERT_TRUE(waitUntil([&] { return canvas()->isPlaying(); }));

    const QPoint pressed = onRuler(0.5);
    SyntheticInput::moveTo(pressed);
    SyntheticInput::press();
    ASSERT_TRUE(waitUntil([&] { return !editor->isPlaying(); })) << "the press pauses";
    EXPECT_FALSE(canvas()->isPlaying());
    EXPECT_TRUE(editor->trackView()->operateType() & app::TracksView::PlayHeadDrag);
    const double pressedAt = timeAt(pressed);
    EXPECT_TRUE(comesToShow(pressedAt)) << "held still: " << describe(pressedAt);

    SyntheticInput::moveTo(onRuler(1.0));
    spin(150);
    const QPoint held = onRuler(1.6);
    SyntheticInput::moveTo(held);
    const double heldAt = timeAt(held);
    EXPECT_TRUE(comesToShow(heldAt)) << "the pictures follow the pointer: " << describe(heldAt);
    EXPECT_NEAR(editor->timeLineView()->currentTime(), heldAt, 1e-6);
    EXPECT_FALSE(editor->isPlaying()) << "still held";

    SyntheticInput::release();
    ASSERT_TRUE(waitUntil([&] { return editor->isPlaying() && canvas()->isPlaying(); })) << "plays on";
    EXPECT_FALSE(editor->trackView()->operateType() & app::TracksView::PlayHeadDrag);
    ASSERT_TRUE(waitUntil([&] { return canvas()->currentTime() > 1.7; })) << "from where it was let go";
    editor->operatePlayToolView()->pause();
}

TEST_F(EditWindowTimelineTest, HoveringTheRowsPreviewsWithoutMovingThePlayHead)
{
    // A click on the ruler while paused puts the play head there and stays
    // paused.
    SyntheticInput::click(onRuler(0.5));
    ASSERT_TRUE(waitUntil([&] { return std::abs(editor->timeLineView()->currentTime() - 0.5) < 0.05; }));
    const double playHead = editor->timeLineView()->currentTime();
    EXPECT_TRUE(comesToShow(playHead)) << describe(playHead);
    EXPECT_FALSE(editor->isPlaying());

    // Past the key frame at 1.5 s, then a few pictures on.
    for (double time : {1.6, 1.7}) {
        SCOPED_TRACE(time);
        const QPoint over = onRows(time);
        SyntheticInput::moveTo(over);
        const double overAt = timeAt(over, editor->trackView());
        EXPECT_TRUE(comesToShow(overAt)) << "the picture under the pointer: " << describe(overAt);
        EXPECT_TRUE(editor->timeLineView()->isPreview());
        EXPECT_DOUBLE_EQ(editor->timeLineView()->currentTime(), playHead) << "the play head stays";
    }

    SyntheticInput::moveTo(centreOf(editor->operateEditToolView()));
    ASSERT_TRUE(waitUntil([&] { return !editor->timeLineView()->isPreview(); }));
    EXPECT_TRUE(comesToShow(playHead)) << "back to the play head's picture: " << describe(playHead);
    waitForMainQueueDelay(0.3);
    EXPECT_FALSE(editor->timeLineView()->isPreview());
    EXPECT_DOUBLE_EQ(editor->timeLineView()->currentTime(), playHead);
    EXPECT_FALSE(editor->isPlaying());
}

TEST_F(EditWindowTimelineTest, TheUndoAndRedoButtonsTakeASplitBackAndForth)
{
    const engine::QVProjectPtr project = editor->project();
    const QList<QPushButton*>& buttons = editor->operateEditToolView()->buttons();
    const auto clipViews = [&] {
        return editor->trackView()->findChildren<app::SourceView*>().size();
    };
    EXPECT_FALSE(buttons[0]->isEnabled());
    editor->timeLineView()->setCurrentTime(1.2);
    ASSERT_TRUE(clickOnce(buttons[3]));
    ASSERT_TRUE(waitUntil([&] { return project->assetClips().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return buttons[0]->isEnabled(); })) << "Undo follows the history";
    EXPECT_FALSE(buttons[1]->isEnabled());

    ASSERT_TRUE(clickOnce(buttons[0]));
    ASSERT_TRUE(waitUntil([&] { return project->assetClips().size() == 1; }));
    EXPECT_NEAR(project->duration(), 2, 0.05);
    EXPECT_EQ(clipViews(), 1);
    EXPECT_NEAR(editor->timeLineView()->duration(), project->duration(), 1e-9);
    ASSERT_TRUE(waitUntil([&] { return buttons[1]->isEnabled() && !buttons[0]->isEnabled(); }));

    ASSERT_TRUE(clickOnce(buttons[1]));
    ASSERT_TRUE(waitUntil([&] { return project->assetClips().size() == 2; }));
    EXPECT_NEAR(project->assetClips().at(1)->startTime(), 1.2, 1e-6);
    EXPECT_EQ(clipViews(), 2);
    EXPECT_EQ(project->checkConsistency(), QStringList());
    ASSERT_TRUE(waitUntil([&] { return buttons[0]->isEnabled() && !buttons[1]->isEnabled(); }));
}
