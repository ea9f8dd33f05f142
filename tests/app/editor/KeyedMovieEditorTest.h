#pragma once

#include "EditorFixture.h"
#include "ExactFrames.h"

#include "app/editor/timeline/TimeLineView.h"
#include "engine/views/QVProjectEditView.h"

#include "support/SyntheticInput.h"

#include <QImage>
#include <QPointer>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <string>

namespace vdtest {

// A real editor on a movie keyed as the program's own recordings are
// (ExactFrames), driven through the X server's XTEST input, and what its
// preview shows.
class KeyedMovieEditorTest : public EditorTest
{
protected:
    // How long the exact picture may take to come on a test machine under
    // load; on a quiet one it comes within 0.3 s of the seek that asks for it.
    static constexpr int kExactPictureMs = 10000;

    // Opens `editor` on a movie `seconds` long in a file of that name (its
    // extension picks the container), the window at the screen's top left
    // and of `size` when one is given. Skips without XTEST.
    void openKeyedMovie(double seconds, QSize size = {}, const QString& name = QStringLiteral("keyed.mp4"))
    {
        if (!SyntheticInput::available())
            GTEST_SKIP() << "needs an X display with XTEST";
        const QString movie = home.filePath(name);
        ASSERT_TRUE(frames.make(movie, seconds));
        editor = openEditor(movie);
        ASSERT_TRUE(editor);
        if (size.isValid())
            editor->resize(size);
        editor->move(0, 0);
        waitForMainQueueDelay(app::EditWindow::kTextToolDelay);
    }

    engine::QVProjectEditView* canvas() const { return editor->projectEditView(); }
    // Where `time` lies on the screen on `view`, the ruler or the rows,
    // which share the ruler's time scale, at `y` of the view.
    QPoint onTimeline(const QWidget* view, double time, int y) const
    {
        const app::TimeLineView* ruler = editor->timeLineView();
        const double x = ruler->frontOffset() + ruler->pixPerSeconds() * (time - ruler->originTime());
        return view->mapToGlobal(QPoint(int(std::lround(x)), y));
    }
    QPoint onRuler(double time) const
    {
        return onTimeline(editor->timeLineView(), time, editor->timeLineView()->height() / 2);
    }
    // The time `view`, the ruler or the rows, reads under a point of the
    // screen, as it reads it.
    double timeAt(const QPoint& point, const QWidget* view) const
    {
        const app::TimeLineView* ruler = editor->timeLineView();
        const double x = view->mapFromGlobal(point).x();
        return float(std::clamp(ruler->originTime() + (x - ruler->frontOffset()) / ruler->pixPerSeconds(), 0.0,
                                ruler->duration()));
    }
    double timeAt(const QPoint& point) const { return timeAt(point, editor->timeLineView()); }
    QImage canvasPicture() const { return previewPicture(*editor); }
    // Whether the preview comes to show the movie's exact picture at `time`.
    bool comesToShow(double time) const
    {
        return waitUntil([&] { return frames.shows(canvasPicture(), time); }, kExactPictureMs);
    }
    std::string describe(double time) const { return frames.describe(canvasPicture(), time); }

    ExactFrames frames;
    QPointer<app::EditWindow> editor;
};

} // namespace vdtest
