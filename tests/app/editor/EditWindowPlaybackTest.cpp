#include "EditorFixture.h"

#include "app/editor/EditorEditOperations.h"
#include "app/editor/PlayBoardView.h"
#include "app/editor/PlayToolView.h"
#include "app/ui/ZTMoveView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/views/QVProjectEditView.h"

#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace vdtest;
using app::EditWindow;

namespace {

// Whether two pictures of the same place differ somewhere.
bool differ(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a != b;
}

class EditWindowPlaybackTest : public EditorTest
{
};

} // namespace

TEST_F(EditWindowPlaybackTest, TheBarsStartWiredAndTheSpeedListFollowsTheSelectedClip)
{
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    app::PlayToolView* playTool = editor->operatePlayToolView();
    ASSERT_TRUE(playTool);
    EXPECT_EQ(playTool->parentWidget(), editor->operateToolView());
    EXPECT_FLOAT_EQ(playTool->minZoomValue(), 0.5f);
    EXPECT_FLOAT_EQ(playTool->maxZoomValue(), 4.0f);
    EXPECT_FLOAT_EQ(playTool->currentZoomValue(), 0.0f);
    EXPECT_DOUBLE_EQ(playTool->duration(), editor->project()->duration()) << "0.1 s after binding";
    EXPECT_FLOAT_EQ(editor->timeLineView()->frontOffset(), 76);
    EXPECT_FLOAT_EQ(editor->trackView()->frontOffset(), 76);
    app::PlayBoardView* board = editor->playBoardView();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->parentWidget(), editor->centralWidget());
    EXPECT_EQ(board->geometry(), editor->centralWidget()->rect());
    EXPECT_FALSE(board->isVisible());

    const engine::QVSourcePtr clip = editor->project()->assetClips().first();
    EXPECT_FALSE(playTool->speedClickEnable()) << "until a clip with a speed is selected";
    clip->parameter()->setSpeed(1.5);
    editor->trackView()->selectSource(clip);
    EXPECT_EQ(editor->selectedCurrentSource(), clip);
    EXPECT_TRUE(playTool->speedClickEnable());
    EXPECT_DOUBLE_EQ(playTool->speed(), 1.5);
    editor->trackView()->diselectAllViews();
    EXPECT_FALSE(playTool->speedClickEnable());

    // The engine's look as the editor sets it.
    EXPECT_EQ(engine::QVVideoCustomConfig::editViewBackgroundColor(), QColor(Qt::black));
    EXPECT_EQ(engine::QVVideoCustomConfig::supportSelectType(), 1);
    EXPECT_EQ(engine::QVVideoCustomConfig::sourceMoveHandleType(), 3);
}

TEST_F(EditWindowPlaybackTest, ThePlayButtonPlaysAndPausesTheCanvas)
{
    if (!SyntheticInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    engine::QVProjectEditView* canvas = editor->projectEditView();
    app::PlayToolView* playTool = editor->operatePlayToolView();
    const QImage bound = editor->grab().toImage();
    const QRect button(playTool->playBtn()->mapTo(editor, QPoint()), playTool->playBtn()->size());

    ASSERT_TRUE(clickOnce(playTool->playBtn()));
    ASSERT_TRUE(waitUntil([&] { return canvas->isPlaying(); })) << "the canvas plays 0.1 s after the press";
    EXPECT_TRUE(editor->isPlaying());
    EXPECT_TRUE(playTool->isPlaying());
    EXPECT_EQ(editor->trackView()->operateType() & app::TracksView::Playing, app::TracksView::Playing);
    ASSERT_TRUE(waitUntil([&] { return canvas->currentTime() > 0.4; }));
    EXPECT_TRUE(waitUntil([&] { return differ(editor->grab().toImage().copy(button), bound.copy(button)); }))
        << "the button shows pause";
    const QRect picture(editor->editPlayView()->mapTo(editor, QPoint()), editor->editPlayView()->size());
    EXPECT_TRUE(waitUntil([&] { return differ(editor->grab().toImage().copy(picture), bound.copy(picture)); }))
        << "the picture moves on";

    ASSERT_TRUE(clickOnce(playTool->playBtn()));
    ASSERT_TRUE(waitUntil([&] { return !editor->isPlaying(); }));
    EXPECT_FALSE(canvas->isPlaying());
    const double pausedAt = canvas->currentTime();
    spin(300);
    EXPECT_DOUBLE_EQ(canvas->currentTime(), pausedAt);
    EXPECT_TRUE(waitUntil([&] { return !differ(editor->grab().toImage().copy(button), bound.copy(button)); }))
        << "play again";
}

TEST_F(EditWindowPlaybackTest, TheBoardFillsTheWindowAndLeavingRestoresTheToolAndKeepsPlaying)
{
    if (!SyntheticInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    engine::QVProjectEditView* canvas = editor->projectEditView();
    app::PlayToolView* playTool = editor->operatePlayToolView();
    app::PlayBoardView* board = editor->playBoardView();
    ASSERT_EQ(editor->operateType(), EditWindow::TextTool);
    playTool->play();
    ASSERT_TRUE(waitUntil([&] { return canvas->isPlaying(); }));

    ASSERT_TRUE(clickOnce(playTool->fullScreenBtn()));
    ASSERT_TRUE(waitUntil([&] { return board->isVisible(); }));
    EXPECT_TRUE(editor->isPreview());
    EXPECT_EQ(editor->operateType(), EditWindow::NoTool) << "the panel closes";
    EXPECT_EQ(engine::QVVideoCustomConfig::supportSelectType(), 0) << "nothing can be picked in preview";
    EXPECT_EQ(board->geometry(), editor->centralWidget()->rect());
    EXPECT_EQ(canvas->parentWidget(), board->playContentView());
    EXPECT_FALSE(editor->trackView()->isEnabled());

    // The picture fills the board's width, centred, with the board above and
    // below it.
    SyntheticInput::moveTo(editor->mapToGlobal(QPoint(editor->width() + 100, 10)));
    const int pictureHeight = board->width() * 1080 / 1920;
    const int top = (board->height() - pictureHeight) / 2;
    QImage idle;
    eventually([&] {
        idle = board->grab().toImage();
        const QColor boardColour = idle.pixelColor(20, top / 2);
        EXPECT_EQ(boardColour.name(), "#1a1a1a");
        EXPECT_EQ(idle.pixelColor(board->width() - 20, board->height() - 8), boardColour);
        for (const QPoint inside : {QPoint(4, top + 6), QPoint(board->width() - 5, board->height() - top - 7),
                                    QPoint(board->width() / 2, board->height() / 2)})
            EXPECT_NE(idle.pixelColor(inside), boardColour) << inside.x() << "," << inside.y();
        EXPECT_EQ(board->timeLineView()->height(), app::PlayBoardView::kThinBarHeight) << "the bar is thin";
    });

    // Hovering the bar grows it from 6 to 10 points.
    SyntheticInput::moveTo(board->timeLineView()->mapToGlobal(board->timeLineView()->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return board->timeLineView()->height() == app::PlayBoardView::kTallBarHeight; }));
    EXPECT_TRUE(differ(board->grab().toImage(), idle));

    // The sound button mutes every clip, and again unmutes it.
    const engine::QVSourcePtr clip = editor->project()->assetClips().first();
    ASSERT_TRUE(clickOnce(board->volumeBtn()));
    ASSERT_TRUE(waitUntil([&] { return clip->parameter()->isMute(); }));
    ASSERT_TRUE(clickOnce(board->volumeBtn()));
    ASSERT_TRUE(waitUntil([&] { return !clip->parameter()->isMute(); }));

    // A scrub on the bar seeks the canvas there.
    playTool->pause();
    ASSERT_TRUE(waitUntil([&] { return !canvas->isPlaying(); }));
    QWidget* bar = board->timeLineView();
    const QPoint quarter = bar->mapToGlobal(QPoint(bar->width() / 4, bar->height() / 2));
    SyntheticInput::drag(quarter, quarter + QPoint(bar->width() / 4, 0));
    ASSERT_TRUE(waitUntil([&] { return std::abs(canvas->currentTime() - 1.0) < 0.1; }))
        << canvas->currentTime();
    // The board shows the dragged time until the release is in.
    ASSERT_TRUE(waitUntil([&] { return !board->isDraging(); })) << "the scrub ended";

    board->setDuration(3725);
    board->setCurrentTime(75);
    EXPECT_EQ(board->timeLineLbl()->text(), "00:01:15/01:02:05");
    board->setDuration(float(editor->project()->duration()));

    // Leaving brings the panel back and playback goes on.
    playTool->play();
    ASSERT_TRUE(waitUntil([&] { return canvas->isPlaying(); }));
    SyntheticInput::moveTo(centreOf(board));
    auto* exit = board->findChild<QPushButton*>(QStringLiteral("exitBtn"));
    ASSERT_TRUE(exit);
    ASSERT_TRUE(waitUntil([&] { return exit->isVisible(); }));
    ASSERT_TRUE(clickOnce(exit));
    ASSERT_TRUE(waitUntil([&] { return !board->isVisible(); }));
    EXPECT_FALSE(editor->isPreview());
    EXPECT_EQ(canvas->parentWidget(), editor->editPlayView());
    EXPECT_EQ(editor->operateType(), EditWindow::TextTool);
    EXPECT_EQ(engine::QVVideoCustomConfig::supportSelectType(), 1);
    EXPECT_TRUE(editor->trackView()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return editor->isPlaying() && canvas->isPlaying(); })) << "playing goes on";
}

TEST_F(EditWindowPlaybackTest, TheEditButtonsSplitAtThePlayHeadAndDeleteTheSelectedPiece)
{
    if (!SyntheticInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    const engine::QVProjectPtr project = editor->project();
    const QList<QPushButton*>& buttons = editor->operateEditToolView()->buttons();
    editor->timeLineView()->setCurrentTime(1.2);
    EXPECT_TRUE(buttons[3]->isEnabled()) << "the play head lies inside the clip";
    editor->trackView()->selectSource(project->assetClips().first());
    EXPECT_FALSE(buttons[2]->isEnabled()) << "the project's only video stays";
    editor->trackView()->diselectAllViews();

    ASSERT_TRUE(clickOnce(buttons[3]));
    ASSERT_TRUE(waitUntil([&] { return project->assetClips().size() == 2; }));
    EXPECT_NEAR(project->assetClips().at(1)->startTime(), 1.2, 1e-6);
    EXPECT_EQ(editor->trackView()->findChildren<app::SourceView*>().size(), 2);

    editor->trackView()->selectSource(project->assetClips().at(1));
    ASSERT_TRUE(buttons[2]->isEnabled());
    ASSERT_TRUE(clickOnce(buttons[2]));
    ASSERT_TRUE(waitUntil([&] { return project->assetClips().size() == 1; }));
    EXPECT_NEAR(project->duration(), 1.2, 1e-6);
    EXPECT_NEAR(editor->timeLineView()->duration(), 1.2, 1e-6);
    EXPECT_NEAR(editor->operatePlayToolView()->duration(), 1.2, 1e-6);
    EXPECT_LE(editor->timeLineView()->currentTime(), 1.2 + 1e-6);
}
