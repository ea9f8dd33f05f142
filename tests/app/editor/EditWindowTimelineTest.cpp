#include "EditorFixture.h"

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

class EditWindowTimelineTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        if (!SyntheticInput::available())
            GTEST_SKIP() << "needs an X display with XTEST";
        editor = openEditor(keyedRecording());
        ASSERT_TRUE(editor);
        editor->move(0, 0);
        waitForMainQueueDelay(EditWindow::kTextToolDelay);
        ASSERT_GT(editor->timeLineView()->pixPerSeconds(), 0) << "the ruler is laid out";
    }

    // A 2 s pattern with a tone whose key frames lie 0.2 s apart, so that a
    // fast seek shows a picture near where it was asked.
    QString keyedRecording()
    {
        const QString path = home.filePath("keyed.mp4");
        EXPECT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=960x540:rate=25:duration=2", "-f", "lavfi",
                               "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-g", "5",
                               "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path}));
        return path;
    }
    // Where `time` lies on the ruler, and on the rows' empty second row.
    QPoint onRuler(double time) const
    {
        return at(editor->timeLineView(), time, editor->timeLineView()->height() / 2);
    }
    QPoint onRows(double time) const
    {
        return at(editor->trackView(), time, std::min(editor->trackView()->height() - 4, 64));
    }
    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    QImage picture() const { return editor->editPlayView()->grab().toImage(); }
    engine::QVProjectEditView* canvas() const { return editor->projectEditView(); }
    bool canvasNear(double time, double tolerance = 0.05) const
    {
        return std::abs(canvas()->currentTime() - time) < tolerance;
    }

    QPointer<EditWindow> editor;

private:
    QPoint at(const QWidget* view, double time, int y) const
    {
        const app::TimeLineView* ruler = editor->timeLineView();
        const double x = ruler->frontOffset() + ruler->pixPerSeconds() * (time - ruler->originTime());
        return view->mapToGlobal(QPoint(int(std::lround(x)), y));
    }
};

} // namespace

TEST_F(EditWindowTimelineTest, ADragOnTheRulerDuringPlaybackPausesShowsTheFramesUnderThePointerAndPlaysOn)
{
    editor->operatePlayToolView()->play();
    ASSERT_TRUE(waitUntil([&] { return canvas()->isPlaying(); }));

    SyntheticInput::moveTo(onRuler(0.5));
    SyntheticInput::press();
    ASSERT_TRUE(waitUntil([&] { return !editor->isPlaying(); })) << "the press pauses";
    EXPECT_FALSE(canvas()->isPlaying());
    EXPECT_TRUE(editor->trackView()->operateType() & app::TracksView::PlayHeadDrag);
    ASSERT_TRUE(waitUntil([&] { return canvasNear(0.5); })) << canvas()->currentTime();
    spin(200);
    const QImage early = picture();

    SyntheticInput::moveTo(onRuler(1.0));
    spin(150);
    SyntheticInput::moveTo(onRuler(1.5));
    ASSERT_TRUE(waitUntil([&] { return canvasNear(1.5); })) << "the frames follow the pointer";
    EXPECT_NEAR(editor->timeLineView()->currentTime(), 1.5, 0.05);
    EXPECT_FALSE(editor->isPlaying()) << "still held";
    ASSERT_TRUE(waitUntil([&] { return picture() != early; })) << "another frame shows";

    SyntheticInput::release();
    ASSERT_TRUE(waitUntil([&] { return editor->isPlaying() && canvas()->isPlaying(); })) << "plays on";
    EXPECT_FALSE(editor->trackView()->operateType() & app::TracksView::PlayHeadDrag);
    ASSERT_TRUE(waitUntil([&] { return canvas()->currentTime() > 1.6; })) << "from where it was let go";
    editor->operatePlayToolView()->pause();
}

TEST_F(EditWindowTimelineTest, HoveringTheRowsPreviewsWithoutMovingThePlayHead)
{
    // A click on the ruler while paused puts the play head there and stays
    // paused.
    SyntheticInput::click(onRuler(0.5));
    ASSERT_TRUE(waitUntil([&] { return canvasNear(0.5, 0.02); }));
    EXPECT_FALSE(editor->isPlaying());
    const double playHead = editor->timeLineView()->currentTime();
    spin(200);
    const QImage atPlayHead = picture();

    SyntheticInput::moveTo(onRows(1.6));
    ASSERT_TRUE(waitUntil([&] { return canvasNear(1.6, 0.1); })) << canvas()->currentTime();
    EXPECT_TRUE(editor->timeLineView()->isPreview());
    EXPECT_DOUBLE_EQ(editor->timeLineView()->currentTime(), playHead) << "the play head stays";
    ASSERT_TRUE(waitUntil([&] { return picture() != atPlayHead; })) << "the frame under the pointer shows";

    SyntheticInput::moveTo(centreOf(editor->operateEditToolView()));
    ASSERT_TRUE(waitUntil([&] { return !editor->timeLineView()->isPreview(); }));
    ASSERT_TRUE(waitUntil([&] { return canvasNear(playHead, 0.001); })) << "back to the play head's frame";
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
