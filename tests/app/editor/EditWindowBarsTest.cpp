#include "EditorFixture.h"

#include "app/editor/DragView.h"
#include "app/editor/EditToolView.h"
#include "app/editor/EditorAreaBounds.h"
#include "app/editor/PlayToolView.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/TopToolBarView.h"
#include "engine/views/QVProjectEditView.h"

#include "support/Images.h"
#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace vdtest;
using app::EditWindow;

namespace {

// A real editor on a playing-ready recording, driven as a user drives it:
// through the X server's XTEST input on a desktop with a window manager.
class EditWindowBarsTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return editor->operateType() == EditWindow::TextTool; }));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == editor; })) << "the editor is in front";
    }

    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    QWidget* upper() const { return editor->editView(); }
    QWidget* lower() const { return editor->trackInfoView(); }
    // The edge of a view in window coordinates.
    int topOf(const QWidget* view) const { return view->mapTo(editor.data(), QPoint(0, 0)).y(); }
    int bottomOf(const QWidget* view) const { return topOf(view) + view->height(); }
    int bars() const
    {
        return editor->topToolsView()->height() + editor->operateBarView()->height() +
               2 * editor->bottomToolView()->height();
    }
    int leastLower() const
    {
        return editor->operateBarView()->height() + editor->bottomToolView()->height() +
               app::EditorAreaBounds::kLeastRowsHeight;
    }
    // Drags the splitter from its middle by `dy` in a few steps and holds
    // the button down.
    void holdSplitterMovedBy(int dy)
    {
        const QPoint from = centreOf(editor->dragView());
        SyntheticInput::moveTo(from);
        SyntheticInput::press();
        ASSERT_TRUE(waitUntil([&] { return editor->dragView()->isDraging(); }));
        for (int step = 1; step <= 4; ++step) {
            SyntheticInput::moveTo(from + QPoint(0, dy * step / 4));
            spin(30);
        }
    }
    bool resizedTo(const QSize& size)
    {
        editor->resize(size);
        return waitUntil([&] { return editor->size() == size; });
    }

};

} // namespace

TEST_F(EditWindowBarsTest, TheTopToolBarSwitchesToolsAndMovesItsMarkerUnderClicks)
{
    app::TopToolBarView* bar = editor->topToolsView();
    const QList<QPushButton*>& tools = bar->toolButtons();
    // The tip's key keeps its old words; the English strings say what it does here.
    EXPECT_EQ(tools[3]->toolTip(), "Insert music from your Music folder or add more music");
    EXPECT_EQ(tools[0]->toolTip(), "Text box");

    ASSERT_TRUE(clickOnce(tools[1]));
    ASSERT_TRUE(waitUntil([&] { return editor->operateType() == EditWindow::ShapeTool; }));
    EXPECT_EQ(bar->operateType(), 2);
    EXPECT_TRUE(tools[1]->isChecked());
    EXPECT_FALSE(tools[0]->isChecked());

    ASSERT_TRUE(clickOnce(tools[1]));
    ASSERT_TRUE(waitUntil([&] { return editor->operateType() == EditWindow::NoTool; }));
    EXPECT_EQ(bar->operateType(), 0);
    for (const QPushButton* tool : tools)
        EXPECT_FALSE(tool->isChecked());

    ASSERT_TRUE(clickOnce(tools[3]));
    ASSERT_TRUE(waitUntil([&] { return editor->operateType() == EditWindow::MusicTool; }));
    const QWidget* marker = bar->markIV();
    ASSERT_TRUE(waitUntil([&] {
        return std::abs(marker->mapToGlobal(marker->rect().center()).x() - centreOf(tools[3]).x()) <= 1;
    })) << "the marker sits under the music button";
    EXPECT_TRUE(marker->isVisible());
}

TEST_F(EditWindowBarsTest, SplitAndTheDeleteKeyReachTheEditButtonsHandlerAndUndoFollowsTheHistory)
{
    app::EditToolView* tool = editor->operateEditToolView();
    const QList<QPushButton*>& buttons = tool->buttons();
    // Undo turns on as the history reports, before the editor's own bits.
    QList<std::pair<bool, int>> atReport;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::QVUndoManager::kUndoManagerStatusChangeNotification, nullptr, [&](const platform::Notification&) {
            atReport << std::pair{buttons[0]->isEnabled(), tool->enableType() & app::EditToolView::Undo};
        });
    editor->timeLineView()->setCurrentTime(1.0);
    ASSERT_TRUE(waitUntil([&] { return buttons[3]->isEnabled(); }));
    ASSERT_TRUE(clickOnce(buttons[3]));
    ASSERT_TRUE(waitUntil([&] { return editor->project()->assetClips().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !atReport.isEmpty(); }));
    EXPECT_EQ(atReport.front(), (std::pair{true, 0}));
    ASSERT_TRUE(waitUntil([&] { return tool->enableType() & app::EditToolView::Undo; })) << "0.1 s later";

    QList<std::pair<int, bool>> operations;
    tool->setOperateHander([&](app::EditToolView*, int operation, bool fromKey) {
        operations << std::pair{operation, fromKey};
    });
    tool->setEnableType(app::EditToolView::Delete | app::EditToolView::Split);
    ASSERT_TRUE(buttons[2]->isEnabled() && buttons[3]->isEnabled());
    const QImage on = tool->grab().toImage();
    ASSERT_TRUE(clickOnce(buttons[3]));
    ASSERT_TRUE(waitUntil([&] { return operations.size() == 1; }));
    SyntheticInput::key(QStringLiteral("BackSpace"));
    ASSERT_TRUE(waitUntil([&] { return operations.size() == 2; }));
    SyntheticInput::key(QStringLiteral("shift+BackSpace"));
    spin(200);
    EXPECT_EQ(operations, (QList<std::pair<int, bool>>{{8, false}, {4, true}}));

    tool->setEnableType(0);
    ASSERT_FALSE(buttons[2]->isEnabled() || buttons[3]->isEnabled());
    const QImage off = tool->grab().toImage();
    for (const QPushButton* button : {buttons[2], buttons[3]}) {
        const QRect place = button->geometry();
        EXPECT_GT(largestRgbaDifference(on.copy(place), off.copy(place)), 100) << "enabled and disabled look apart";
    }
}

TEST_F(EditWindowBarsTest, TheSplitterDragsTheBoundaryWithinItsBoundsAndKeepsItsCursor)
{
    const int top = topOf(upper());
    const int bottom = bottomOf(lower());
    const int shared = upper()->height() + lower()->height();
    ASSERT_GT(shared, 300 + leastLower()) << "room to drag both ways";

    const int before = upper()->height();
    holdSplitterMovedBy(-40);
    ASSERT_TRUE(waitUntil([&] { return upper()->height() == before - 40; })) << upper()->height();
    holdSplitterMovedBy(0);
    SyntheticInput::release();

    holdSplitterMovedBy(-1000);
    ASSERT_TRUE(waitUntil([&] { return upper()->height() == 300; })) << upper()->height();
    EXPECT_EQ(lower()->height(), shared - 300);
    EXPECT_EQ(topOf(upper()), top) << "the upper area's top edge stays";
    EXPECT_EQ(bottomOf(lower()), bottom) << "the timeline area's bottom edge stays";
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(*QGuiApplication::overrideCursor(), editor->dragView()->dragCursor())
        << "the resize cursor stays while the pointer is off the strip";
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(),
              QPoint(editor->dragView()->dragCursor().pixmap().width() / 2,
                     editor->dragView()->dragCursor().pixmap().height() / 2));
    // Mid-drag, the preview ends 300 points down and the bar row lies under
    // the splitter.
    const QImage midDrag = editor->grab().toImage();
    const int x = editor->editPlayView()->mapTo(editor.data(), QPoint(40, 0)).x();
    EXPECT_TRUE(closeColour(midDrag.pixelColor(x, top + 290), Qt::black, 8));
    const int inEditButtons = editor->operateEditToolView()->mapTo(editor.data(), QPoint(250, 0)).x();
    EXPECT_TRUE(closeColour(midDrag.pixelColor(inEditButtons, bottomOf(editor->dragView()) + 4),
                            QColor(0x3F, 0x3D, 0x47), 8));
    SyntheticInput::release();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::overrideCursor() == nullptr; }));
    EXPECT_FALSE(editor->dragView()->isDraging());

    holdSplitterMovedBy(1000);
    ASSERT_TRUE(waitUntil([&] { return lower()->height() == leastLower(); })) << lower()->height();
    EXPECT_EQ(upper()->height(), shared - leastLower());
    EXPECT_EQ(bottomOf(lower()), bottom);
    SyntheticInput::release();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::overrideCursor() == nullptr; }));
}

TEST_F(EditWindowBarsTest, TheWindowKeepsItsLeastSizeAndTheUpperAreaItsThreeHundredPoints)
{
    const QSize least(960, bars() + 444);
    EXPECT_EQ(editor->centralWidget()->minimumSize(), least);
    editor->resize(400, 300);
    ASSERT_TRUE(waitUntil([&] { return editor->centralWidget()->size() == least; }))
        << editor->centralWidget()->size().width() << "x" << editor->centralWidget()->size().height();
    EXPECT_GE(upper()->height(), 300);
    EXPECT_GE(lower()->height(), leastLower());

    ASSERT_TRUE(resizedTo(QSize(1200, 900)));
    editor->areaLayout().moveBoundary(float(300 - upper()->height()));
    ASSERT_EQ(upper()->height(), 300);
    const int top = topOf(upper());
    const int lowerBefore = lower()->height();
    // Shrinking shares the loss by height; the upper area gets its 300
    // back from the timeline area.
    ASSERT_TRUE(resizedTo(QSize(1200, 800)));
    EXPECT_EQ(upper()->height(), 300);
    EXPECT_EQ(topOf(upper()), top);
    EXPECT_EQ(lower()->height(), lowerBefore - 100);
}

TEST_F(EditWindowBarsTest, ZoomFillsTheScreensAvailableAreaAndGoesBackToTheFrameBefore)
{
    const QRect filled = editor->screen()->availableGeometry();
    ASSERT_TRUE(resizedTo(QSize(1000, 700)));
    ASSERT_TRUE(waitUntil([&] { return editor->windowZoom().originFrame() == editor->frameGeometry(); }));
    const QRect before = editor->frameGeometry();
    ASSERT_NE(before, filled);

    editor->zoomAction();
    ASSERT_TRUE(waitUntil([&] { return editor->frameGeometry() == filled; })) << "filled";
    EXPECT_EQ(editor->windowZoom().originFrame(), before) << "the filled frame is never kept";
    eventually([&] {
        EXPECT_EQ(editor->grab().toImage().size(), editor->size());
        EXPECT_GT(editor->editPlayView()->width(), 1000) << "the preview grew with the window";
    });

    editor->zoomAction();
    ASSERT_TRUE(waitUntil([&] { return editor->frameGeometry() == before; })) << "back";
    EXPECT_EQ(editor->windowZoom().originFrame(), before);
}

TEST_F(EditWindowBarsTest, FullScreenFillsTheScreenAndReLaysTheTimelineOnTheWayInAndOut)
{
    QList<int> finishedZooms;
    editor->bottomToolView()->setScaleHander([&](app::BottomToolView*, int phase, float) { finishedZooms << phase; });
    editor->toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return editor->isFullScreen(); }));
    ASSERT_TRUE(waitUntil([&] { return editor->geometry() == editor->screen()->geometry(); }));
    ASSERT_TRUE(waitUntil([&] { return finishedZooms.contains(app::BottomToolView::SliderEnded); }));
    const QImage fullScreen = editor->grab().toImage();
    EXPECT_EQ(fullScreen.size(), editor->screen()->geometry().size());
    EXPECT_GE(upper()->height(), 300);

    finishedZooms.clear();
    editor->toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return !editor->isFullScreen(); }));
    EXPECT_TRUE(finishedZooms.contains(app::BottomToolView::SliderEnded)) << "at once on the way out";
    ASSERT_TRUE(waitUntil([&] { return editor->geometry() != editor->screen()->geometry(); }));
}

TEST_F(EditWindowBarsTest, AResizeWhilePlayingStopsPlayback)
{
    editor->operatePlayToolView()->play();
    ASSERT_TRUE(waitUntil([&] { return editor->projectEditView()->isPlaying(); }));
    ASSERT_TRUE(resizedTo(editor->size() - QSize(40, 40)));
    ASSERT_TRUE(waitUntil([&] { return !editor->isPlaying(); }));
    EXPECT_FALSE(editor->operatePlayToolView()->isPlaying());
}
