#include "EditorFixture.h"
#include "EditorSourceMakers.h"

#include "app/editor/PlayToolView.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/views/QVProjectEditView.h"

#include "support/Images.h"

#include <QImage>

#include <algorithm>
#include <QLabel>
#include <QPushButton>

using namespace vdtest;
using app::EditWindow;

namespace {

const QColor kSelectionBlue(0x3B, 0x99, 0xFC);

class EditWindowCanvasTest : public EditorTest
{
};

} // namespace

TEST_F(EditWindowCanvasTest, PlaybackMovesTheRulerTheTimeAndThePlayHeadAndStopsAtTheEnd)
{
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    engine::QVProjectEditView* canvas = editor->projectEditView();
    app::PlayToolView* playTool = editor->operatePlayToolView();
    const QString startLabel = playTool->timeLineLbl()->text();

    playTool->playBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return canvas->currentTime() > 1.1; }));
    EXPECT_TRUE(editor->isPlaying());
    EXPECT_GT(editor->timeLineView()->currentTime(), 0.3) << "the ruler's play head follows";
    EXPECT_GT(playTool->currentTime(), 0.3);
    EXPECT_GT(editor->trackView()->currentTime(), 0.3);
    EXPECT_NE(playTool->timeLineLbl()->text(), startLabel) << "the time label moves on";

    ASSERT_TRUE(waitUntil([&] { return !editor->isPlaying(); }, 8000)) << "playback stops at the end";
    EXPECT_FALSE(canvas->isPlaying());
    EXPECT_FALSE(playTool->isPlaying());
    EXPECT_DOUBLE_EQ(editor->timeLineView()->currentTime(), 0);
    EXPECT_DOUBLE_EQ(playTool->currentTime(), 0);
    EXPECT_DOUBLE_EQ(editor->trackView()->currentTime(), 0);
    EXPECT_EQ(playTool->timeLineLbl()->text(), startLabel);
    EXPECT_GT(canvas->currentTime(), 1.5) << "the canvas stays at the end for a moment";
    ASSERT_TRUE(waitUntil([&] { return canvas->currentTime() == 0; }, 1000)) << "and rewinds 0.3 s later";
}

TEST_F(EditWindowCanvasTest, ATextPickedOnTheCanvasShowsSelectedThereAndOnTheTimeline)
{
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
    // In the text tool the text canvas draws a picked text itself.
    editor->setOperateType(EditWindow::NoTool);
    const engine::QVProjectPtr project = editor->project();
    const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(EditorSourceMakers::text(0, 2, "Picked"));
    text->setBaseFrame(QRectF(200, 200, 900, 300));
    editor->projectRefreshSource(text, false, false, false);
    EXPECT_TRUE(project->annotations().contains(text));
    engine::QVBaseAnnotationItemView* item = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        item = qobject_cast<engine::QVBaseAnnotationItemView*>(editor->projectEditView()->fetchSourceViewFromSource(text));
        return item != nullptr;
    }));
    app::SourceView* clipView = nullptr;
    for (app::SourceView* view : editor->trackView()->findChildren<app::SourceView*>())
        clipView = view->source() == text ? view : clipView;
    ASSERT_TRUE(clipView);
    // The item's frame in the window: the base frame at the canvas's scale,
    // measured up from the canvas's bottom edge.
    const engine::QVProjectEditView* canvas = editor->projectEditView();
    const double scale = project->viewState().scale;
    const QRect canvasFrame(canvas->mapTo(editor, QPoint()), canvas->size());
    const QRect frame = QRectF(canvasFrame.left() + 200 * scale, canvasFrame.bottom() + 1 - 500 * scale, 900 * scale,
                               300 * scale)
                            .toRect();
    const QColor letters = text->parameter()->textParameter()->textColor();
    const auto lettersIn = [&](const QImage& shot) {
        int count = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                count += closeColour(shot.pixelColor(x, y), letters, 80);
        return count;
    };
    QImage before;
    ASSERT_TRUE(waitUntil([&] {
        before = editor->grab().toImage();
        return lettersIn(before) > 5;
    })) << "the canvas draws the text";

    // What a click on the item does: it marks itself and reports the pick.
    item->setIsSelected(true);
    ASSERT_TRUE(waitUntil([&] { return clipView->isSelected(); }));

    // A selected clip wears the selection colour on its border.
    const QPoint clipBorder = clipView->mapTo(editor, QPoint(clipView->width() / 2, 1));
    const auto changedAlong = [&](const QImage& after, int y) {
        int changed = 0;
        for (int x = frame.left() + 8; x < frame.right() - 8; ++x)
            changed += !closeColour(after.pixelColor(x, y), before.pixelColor(x, y), 40);
        return changed;
    };
    const auto edgeChanges = [&](const QImage& after) {
        return std::max({changedAlong(after, frame.top() - 1), changedAlong(after, frame.top()),
                         changedAlong(after, frame.top() + 1)});
    };
    QImage after;
    waitUntil([&] {
        after = editor->grab().toImage();
        return closeColour(after.pixelColor(clipBorder), kSelectionBlue, 8) &&
               edgeChanges(after) > frame.width() / 4;
    });
    EXPECT_TRUE(closeColour(after.pixelColor(clipBorder), kSelectionBlue, 8))
        << "the timeline's clip is marked";
    EXPECT_FALSE(closeColour(before.pixelColor(clipBorder), kSelectionBlue, 8));
    EXPECT_GT(edgeChanges(after), frame.width() / 4)
        << "the canvas draws the selection frame along the item's top edge";
    EXPECT_LT(changedAlong(after, frame.center().y() + frame.height() / 4), 8)
        << "and leaves the picture inside alone";
    EXPECT_EQ(editor->trackView()->selectedSourceView(), clipView);
}
