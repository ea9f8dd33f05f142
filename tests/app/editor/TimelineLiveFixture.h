#pragma once

#include "EditorFixture.h"
#include "TimelineViewConsistency.h"

#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"

#include "app/editor/EditToolView.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TracksView.h"
#include "engine/model/QVImageSource.h"

#include <QImage>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>

#include <string>

namespace vdtest {

// Presses the display's pointer at `global` until the clip view there takes
// the press: the window manager may hold back the first presses on a window
// just shown. False when it never does.
inline bool pressClip(const app::SourceView* view, QPoint global)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        SyntheticInput::moveTo(global);
        SyntheticInput::press();
        if (waitUntil([view] { return view->canResponserEvent(); }, 1000))
            return true;
        SyntheticInput::release();
        spin(300);
    }
    return false;
}

// A real editor's timeline as a user works it, away from the text tool so
// that presses reach the rows alone, with an empty undo history before and
// after.
class TimelineLiveTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app::QVUndoManager::defaultManager().clearActions();
        // Away from the text tool, so that presses reach the rows alone.
        editor->setOperateType(app::EditWindow::NoTool);
        ASSERT_GT(tracks()->pixPerSeconds(), 0) << "the rows follow the ruler";
    }
    void TearDown() override
    {
        app::QVUndoManager::defaultManager().clearActions();
        LiveEditorTest::TearDown();
    }

    app::TracksView* tracks() const { return editor->trackView(); }
    engine::QVProjectPtr project() const { return editor->project(); }
    void expectConsistent(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(project()->checkConsistency(), QStringList());
        EXPECT_EQ(timelineViewFaults(*tracks()), QStringList());
    }
    // Global positions: a row scrolled into view, a widget's middle.
    void showRow(const app::TrackView* row) const
    {
        tracks()->findChild<QScrollArea*>()->ensureWidgetVisible(const_cast<app::TrackView*>(row), 0, 0);
        waitForMainQueue();
    }
    // Waits until the rows took the ruler's scale and origin, then for the
    // work they queued on the way.
    bool rowsFollowTheRuler() const
    {
        const app::TimeLineView* ruler = editor->timeLineView();
        return waitUntil([&] {
                   return std::abs(tracks()->pixPerSeconds() - ruler->pixPerSeconds()) < 1e-6 &&
                          std::abs(tracks()->originTime() - ruler->originTime()) < 1e-6;
               }) &&
               waitForMainQueue();
    }
    static QPoint centreOf(const QWidget* view) { return view->mapToGlobal(view->rect().center()); }
    QPushButton* button(int index) const { return editor->operateEditToolView()->buttons().at(index); }
    // Undo and Redo step once per press, also when a click is lost.
    bool pressEditButton(int index) const { return vdtest::clickOnce(button(index)); }
    // What the undo history and its buttons show, for a failure's message.
    std::string historyState() const
    {
        const app::QVUndoManager& history = app::QVUndoManager::defaultManager();
        return "can undo " + std::to_string(history.canUndo()) + ", can redo " +
               std::to_string(history.canRedo()) + ", Undo enabled " +
               std::to_string(button(0)->isEnabled()) + ", Redo enabled " +
               std::to_string(button(1)->isEnabled());
    }
    // A colour of the track area's picture, by a point in a row (scrolled
    // into view first).
    QColor pixel(const app::TrackView* row, QPoint inRow) const
    {
        showRow(row);
        const QImage picture = tracks()->grab().toImage();
        return picture.pixelColor(row->mapTo(tracks(), inRow));
    }
    // A photo of one colour used as a clip, as the photo insert makes it.
    engine::QVSourcePtr photoClip(const QString& name, const QColor& colour, double duration)
    {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = home.filePath(name);
        EXPECT_TRUE(picture.save(path));
        const engine::QVSourcePtr photo = engine::QVImageSource::sourceWithFilePath(path);
        EXPECT_TRUE(photo);
        if (photo) {
            photo->setSubType(engine::QVSource::ClipSubType);
            photo->setDuration(duration);
        }
        return photo;
    }
    static bool near(const QColor& a, const QColor& b, int tolerance = 6)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }
};

} // namespace vdtest
