#include "QVDrawViewInputFixture.h"

#include "undo/ImagesUndoManager.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using drawviewtest::inkedPixels;
using drawviewtest::Window;
using inkpane::QVDrawView;

namespace {

using Statuses = std::vector<std::pair<QString, bool>>;

class QVDrawViewUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DRAWVIEW_REQUIRE(m_window);
        view().setRenderColor(QColor(200, 0, 0));
        view().setRadius(12);
        view().setAutoMark(true);
        // The set-up's clear is a change of its own: mark it, then make the
        // empty canvas the history's base.
        view().markAction();
        view().resetUndoManager();
        m_window.recorder.statuses.clear();
    }

    QVDrawView& view() { return m_window.view(); }
    Statuses takeStatuses() { return std::exchange(m_window.recorder.statuses, {}); }

    // A horizontal stroke across the view at height y.
    void stroke(double y)
    {
        view().drawingWithBeginPoint(QPointF(20, y));
        for (int x = 40; x <= 180; x += 20)
            view().drawingWithMoveToPoint(QPointF(x, y));
        view().drawingWithEndPoint(QPointF(180, y));
    }

    Window m_window{QPoint(120, 120), QSize(200, 120), QSize(200, 120)};
};

TEST_F(QVDrawViewUndoTest, UndoAndRedoPutTheCanvasBackAndTellTheDelegate)
{
    const QImage empty = view().image();
    stroke(40);
    const QImage drawn = view().image();
    ASSERT_GT(inkedPixels(drawn, QRect(0, 30, 200, 20)), 0);
    EXPECT_EQ(takeStatuses(), (Statuses{{"undo", true}}));

    EXPECT_FALSE(view().undo().isEmpty());
    EXPECT_EQ(vdtest::largestRgbaDifference(view().image(), empty), 0);
    EXPECT_EQ(takeStatuses(), (Statuses{{"undo", false}, {"redo", true}}));
    const QImage shownAfterUndo = view().grab().toImage();
    EXPECT_FALSE(vdtest::closeColour(shownAfterUndo.pixelColor(100, 40), QColor(200, 0, 0), 60));

    EXPECT_FALSE(view().redo().isEmpty());
    EXPECT_EQ(vdtest::largestRgbaDifference(view().image(), drawn), 0);
    EXPECT_EQ(takeStatuses(), (Statuses{{"undo", true}, {"redo", false}}));
    const QImage shownAfterRedo = view().grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(shownAfterRedo.pixelColor(100, 40), QColor(200, 0, 0), 60));
}

TEST_F(QVDrawViewUndoTest, StepsThatCannotBeTakenAnswerNothingAndSayNothing)
{
    struct Case
    {
        const char* name;
        QByteArray (QVDrawView::*operation)();
    };
    for (const Case& c : {Case{"mark without a change", &QVDrawView::markAction},
                          Case{"undo", &QVDrawView::undo}, Case{"redo", &QVDrawView::redo}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE((view().*c.operation)().isEmpty());
        EXPECT_TRUE(takeStatuses().empty());
        EXPECT_FALSE(view().canUndo());
        EXPECT_FALSE(view().canRedo());
    }
}

TEST_F(QVDrawViewUndoTest, AutomaticMarksKeepTheirIntervalAndTheNextMarkTakesThePendingChange)
{
    view().setMarkTimeInterval(0.5f);
    vdtest::spin(600);
    stroke(20);
    stroke(60); // within the interval: no step of its own
    vdtest::spin(600);
    stroke(100);

    view().undo();
    const QImage afterOneUndo = view().image();
    EXPECT_GT(inkedPixels(afterOneUndo, QRect(0, 10, 200, 20)), 0);
    EXPECT_EQ(inkedPixels(afterOneUndo, QRect(0, 50, 200, 70)), 0);
    view().undo();
    EXPECT_EQ(inkedPixels(view().image(), QRect(0, 0, 200, 120)), 0);
    EXPECT_FALSE(view().canUndo());
}

TEST_F(QVDrawViewUndoTest, ResettingTheHistoryKeepsTheCanvasAsItsOnlyState)
{
    stroke(20);
    stroke(60);
    stroke(100);
    view().undo();
    const QImage before = view().image();
    takeStatuses();

    EXPECT_FALSE(view().resetUndoManager().isEmpty());
    EXPECT_EQ(takeStatuses(), (Statuses{{"undo", false}, {"redo", false}}));
    EXPECT_EQ(vdtest::largestRgbaDifference(view().image(), before), 0);
    EXPECT_FALSE(view().canUndo());
}

TEST_F(QVDrawViewUndoTest, ASnapshotThatIsGoneLeavesCanvasAndHistoryAsTheyWere)
{
    // With a cache of two snapshots, the third step spills the first state
    // (the empty canvas) to its file.
    view().undoManager()->setUndoStepCount(4);
    stroke(20);
    stroke(60);
    stroke(100);
    view().undoManager()->waitForPendingWrites();
    const QDir folder(view().tempDirectory());
    ASSERT_EQ(folder.entryList(QDir::Files).size(), 1);
    const QString first = folder.filePath(folder.entryList(QDir::Files).constFirst());
    view().undo();
    view().undo();
    ASSERT_TRUE(view().canUndo());
    const QImage before = view().image();
    ASSERT_GT(inkedPixels(before, QRect(0, 10, 200, 20)), 0);
    ASSERT_TRUE(QFile::remove(first));
    takeStatuses();

    EXPECT_TRUE(view().undo().isEmpty());
    EXPECT_EQ(vdtest::largestRgbaDifference(view().image(), before), 0);
    EXPECT_TRUE(view().canUndo());
    EXPECT_TRUE(view().canRedo());
    EXPECT_TRUE(takeStatuses().empty());

    // The steps that still have their snapshots work as before.
    EXPECT_FALSE(view().redo().isEmpty());
    EXPECT_GT(inkedPixels(view().image(), QRect(0, 50, 200, 20)), 0);
}

TEST_F(QVDrawViewUndoTest, InSmudgeModeUndoAlsoRefreshesWhatTheSmudgeBrushPicksUp)
{
    stroke(60);
    view().setBrushType(3);
    view().undo();
    ASSERT_EQ(inkedPixels(view().image(), QRect(0, 0, 200, 120)), 0);

    // Smudging across where the undone stroke was finds nothing to smear.
    view().drawingWithBeginPoint(QPointF(100, 30));
    for (int y = 40; y <= 100; y += 10)
        view().drawingWithMoveToPoint(QPointF(100, y));
    view().drawingWithEndPoint(QPointF(100, 100));
    EXPECT_EQ(inkedPixels(view().image(), QRect(0, 0, 200, 120)), 0);
}

} // namespace
