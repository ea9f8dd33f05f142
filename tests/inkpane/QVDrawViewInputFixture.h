#pragma once

// A drawing view in a window of its own, with a delegate that records what
// the view tells it: shared by the stroke, undo and image tests of the view.
#include "inkpane/QVDrawView.h"
#include "inkpane/QVDrawViewDelegate.h"

#include "support/Images.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPointF>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace drawviewtest {

struct Call
{
    QString name;
    QPointF point;
    bool operator==(const Call&) const = default;
};

inline void PrintTo(const Call& call, std::ostream* out)
{
    *out << call.name.toStdString() << "(" << call.point.x() << ", " << call.point.y() << ")";
}

// Records every call in order; the status calls are kept apart, as (name, value).
class Recorder : public inkpane::QVDrawViewDelegate
{
public:
    std::vector<Call> calls;
    std::vector<std::pair<QString, bool>> statuses;

    int count(const QString& name) const
    {
        int found = 0;
        for (const Call& call : calls)
            found += call.name == name;
        return found;
    }

    QPointF drawViewShouldDrawBegin(inkpane::QVDrawView*, QPointF p) override
    {
        return note("shouldBegin", p);
    }
    void drawViewWillDrawBegin(inkpane::QVDrawView*, QPointF p) override { note("willBegin", p); }
    void drawViewDidDrawBegin(inkpane::QVDrawView*, QPointF p) override { note("didBegin", p); }
    QPointF drawViewShouldDrawMove(inkpane::QVDrawView*, QPointF p) override { return note("shouldMove", p); }
    void drawViewWillDrawMove(inkpane::QVDrawView*, QPointF p) override { note("willMove", p); }
    void drawViewDidDrawMove(inkpane::QVDrawView*, QPointF p) override { note("didMove", p); }
    QPointF drawViewShouldDrawEnd(inkpane::QVDrawView*, QPointF p) override { return note("shouldEnd", p); }
    void drawViewWillDrawEnd(inkpane::QVDrawView*, QPointF p) override { note("willEnd", p); }
    void drawViewDidDrawEnd(inkpane::QVDrawView*, QPointF p) override { note("didEnd", p); }
    void drawViewDidUpdateUndoStatus(inkpane::QVDrawView*, bool value) override
    {
        statuses.push_back({"undo", value});
    }
    void drawViewDidUpdateRedoStatus(inkpane::QVDrawView*, bool value) override
    {
        statuses.push_back({"redo", value});
    }

private:
    QPointF note(const char* name, QPointF p)
    {
        calls.push_back({QString::fromLatin1(name), p});
        return p;
    }
};

// A frameless window at `place` on the screen, holding a view whose buffer is
// `bufferSize` and which is shown at `frameSize`.
class Window
{
public:
    Recorder recorder;

    // `extraFlags`: Qt::WindowStaysOnTopHint keeps windows that other tests
    // show meanwhile from covering the one that the pointer is sent to.
    Window(QPoint place, QSize bufferSize, QSize frameSize, Qt::WindowFlags extraFlags = {})
    {
        m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | extraFlags);
        m_window->setGeometry(QRect(place, frameSize));
        m_view =
            inkpane::QVDrawView::create<inkpane::QVDrawView>(QRect(QPoint(), bufferSize), m_window.get());
        if (!m_view)
            return;
        m_view->setFrame(QRect(QPoint(), frameSize));
        m_view->setDelegate(&recorder);
        vdtest::showPassive(m_window.get());
    }

    bool isValid() const { return m_view != nullptr; }
    inkpane::QVDrawView& view() { return *m_view; }
    QWidget& window() { return *m_window; }

private:
    // The view's undo snapshots go to the caches folder of a home of its own.
    vdtest::TempHome m_home;
    std::unique_ptr<QWidget> m_window;
    inkpane::QVDrawView* m_view = nullptr;
};

// Opaque pixels of the canvas's read-back image inside `rect` (buffer pixels).
inline int inkedPixels(const QImage& canvas, const QRect& rect)
{
    int inked = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            inked += qAlpha(canvas.pixel(x, y)) > 0;
    return inked;
}

// Strokes through the X server, as a user's would, on a view whose buffer
// is twice its frame, in a window that stays on top.
class PointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs the X display with XTEST";
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        vdtest::SyntheticInput::moveTo(screen.bottomRight() - QPoint(5, 5));
        // The buffer is twice the frame: (10, 10) in the view is (20, 20) in the buffer.
        m_window = std::make_unique<Window>(QPoint(300, 200), QSize(400, 300), QSize(200, 150),
                                            Qt::WindowStaysOnTopHint);
    }

    QPoint at(QPointF viewPoint) const { return m_window->view().mapToGlobal(viewPoint.toPoint()); }

    // Moves the pointer and waits until the view has seen the move.
    void moveTo(QPointF viewPoint)
    {
        const int moves = m_window->recorder.count("shouldMove");
        vdtest::SyntheticInput::moveTo(at(viewPoint));
        EXPECT_TRUE(vdtest::waitUntil([&] { return m_window->recorder.count("shouldMove") > moves; }));
    }

    void press(QPointF viewPoint)
    {
        vdtest::SyntheticInput::moveTo(at(viewPoint));
        const size_t before = m_window->recorder.calls.size();
        vdtest::SyntheticInput::press();
        EXPECT_TRUE(vdtest::waitUntil([&] { return m_window->recorder.calls.size() > before; }));
    }

    // Releases and gives the view time to answer (or not).
    void release()
    {
        vdtest::SyntheticInput::release();
        vdtest::spin(150);
    }

    std::unique_ptr<Window> m_window;
};

} // namespace drawviewtest

#define DRAWVIEW_REQUIRE(window)                                                                             \
    if (!(window).isValid())                                                                                 \
    GTEST_SKIP() << "no OpenGL 3.2 core context for the drawing view here"
