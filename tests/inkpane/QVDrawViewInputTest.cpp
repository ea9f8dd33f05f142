#include "QVDrawViewInputFixture.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include <gtest/gtest.h>

using drawviewtest::Call;
using drawviewtest::inkedPixels;
using drawviewtest::Window;
using inkpane::QVDrawView;

namespace {

// Strokes through the value interface, on a view shown at its buffer size.
class QVDrawViewInputValueTest : public ::testing::Test
{
protected:
    Window m_window{QPoint(40, 40), QSize(200, 120), QSize(200, 120)};
};

TEST_F(QVDrawViewInputValueTest, MovesWithinAPixelOfTheLastTracedPointAreDropped)
{
    DRAWVIEW_REQUIRE(m_window);
    struct Case
    {
        double step;
        bool drawn;
    };
    for (const Case& c : {Case{0.8, false}, Case{1.0, false}, Case{1.5, true}}) {
        SCOPED_TRACE(c.step);
        auto& recorder = m_window.recorder;
        recorder.calls.clear();
        m_window.view().drawingWithBeginPoint(QPointF(50, 50));
        m_window.view().drawingWithMoveToPoint(QPointF(50 + c.step, 50));
        EXPECT_EQ(recorder.count("willMove"), 1);
        EXPECT_EQ(recorder.count("didMove"), c.drawn ? 1 : 0);
        m_window.view().drawingWithEndPoint(QPointF(50 + c.step, 50));
    }
}

TEST_F(QVDrawViewInputValueTest, RecognitionModeTakesTheStrokeBackOutOfTheCanvas)
{
    DRAWVIEW_REQUIRE(m_window);
    QVDrawView& view = m_window.view();
    view.setEnableRecogition(true);
    // With every shape switched off, nothing takes a recognised stroke's place.
    view.setShapesMark(0);
    for (const int moves : {2, 8}) {
        SCOPED_TRACE(moves);
        m_window.recorder.calls.clear();
        view.drawingWithBeginPoint(QPointF(20, 60));
        for (int i = 1; i <= moves; ++i)
            view.drawingWithMoveToPoint(QPointF(20 + i * 15, 60));
        EXPECT_GT(inkedPixels(view.image(), QRect(0, 0, 200, 120)), 0)
            << "the stroke shows while it is drawn";
        view.drawingWithEndPoint(QPointF(20 + moves * 15, 60));

        EXPECT_EQ(inkedPixels(view.image(), QRect(0, 0, 200, 120)), 0);
        EXPECT_EQ(m_window.recorder.count("didEnd"), 1);
    }
}

TEST_F(QVDrawViewInputValueTest, ASmudgeStrokeDragsTheCanvasAlong)
{
    DRAWVIEW_REQUIRE(m_window);
    QVDrawView& view = m_window.view();
    QImage band(QSize(4, 4), QImage::Format_RGBA8888_Premultiplied);
    band.fill(QColor(220, 0, 0));
    view.setImageInBufferRect(band, QRectF(0, 40, 200, 20));
    view.setBrushType(3);
    ASSERT_EQ(inkedPixels(view.image(), QRect(0, 70, 200, 50)), 0);

    view.drawingWithBeginPoint(QPointF(100, 50));
    for (int y = 55; y <= 100; y += 5)
        view.drawingWithMoveToPoint(QPointF(100, y));
    view.drawingWithEndPoint(QPointF(100, 100));

    // Below the band, red is carried along the smudge's path and nowhere else.
    const QImage canvas = view.image();
    EXPECT_GT(qAlpha(canvas.pixel(100, 62)), 20);
    EXPECT_EQ(inkedPixels(canvas, QRect(0, 60, 60, 60)), 0);
    const QImage shown = view.grab().toImage();
    EXPECT_LT(shown.pixelColor(100, 62).green(), shown.pixelColor(40, 62).green() - 15);
}

TEST_F(QVDrawViewInputValueTest, TheLeafBrushFillsTheOutlineOfItsStroke)
{
    DRAWVIEW_REQUIRE(m_window);
    QVDrawView& view = m_window.view();
    view.setRenderColor(QColor(0, 160, 0));
    view.setBrushType(4);
    const std::vector<QPointF> outline = {{40, 20},   {100, 20}, {160, 20}, {160, 60}, {160, 100},
                                          {100, 100}, {40, 100}, {40, 60},  {40, 25}};
    view.drawingWithBeginPoint(outline.front());
    for (size_t i = 1; i < outline.size(); ++i)
        view.drawingWithMoveToPoint(outline[i]);
    view.drawingWithEndPoint(outline.back());

    // The filled picture reaches the canvas later, from the main queue.
    EXPECT_TRUE(vdtest::waitUntil([&] { return inkedPixels(view.image(), QRect(95, 55, 10, 10)) == 100; }));
    EXPECT_EQ(inkedPixels(view.image(), QRect(0, 0, 30, 120)), 0);
    EXPECT_TRUE(vdtest::closeColour(view.grab().toImage().pixelColor(100, 60), QColor(0, 160, 0), 60));
    EXPECT_EQ(m_window.recorder.count("didEnd"), 1);
}

TEST_F(QVDrawViewInputValueTest, APenDrawsWithItsPressure)
{
    DRAWVIEW_REQUIRE(m_window);
    QVDrawView& view = m_window.view();
    view.setRadius(24);
    view.setRadiusControl({1.0f, 0.0f, 0.0f});
    QPointingDevice pen(QStringLiteral("pen"), 7, QInputDevice::DeviceType::Stylus,
                        QPointingDevice::PointerType::Pen,
                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    const auto send = [&](QEvent::Type type, QPointF at, qreal pressure, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        QTabletEvent event(type, &pen, at, view.mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                           button, buttons);
        QCoreApplication::sendEvent(&view, &event);
        EXPECT_TRUE(event.isAccepted());
    };
    const auto penStroke = [&](double y, qreal pressure) {
        send(QEvent::TabletPress, QPointF(20, y), pressure, Qt::LeftButton, Qt::LeftButton);
        for (int x = 30; x <= 180; x += 10)
            send(QEvent::TabletMove, QPointF(x, y), pressure, Qt::NoButton, Qt::LeftButton);
        send(QEvent::TabletRelease, QPointF(180, y), pressure, Qt::LeftButton, Qt::NoButton);
    };
    penStroke(30, 1.0);
    penStroke(90, 0.2);

    const QImage canvas = view.image();
    const int firm = inkedPixels(canvas, QRect(100, 0, 1, 60));
    const int light = inkedPixels(canvas, QRect(100, 60, 1, 60));
    EXPECT_GT(light, 0);
    EXPECT_GT(firm, light + 4);
    EXPECT_EQ(m_window.recorder.count("didEnd"), 2);
}

TEST_F(QVDrawViewInputValueTest, TouchStrokesDrawAndATouchThatNeverMovedOnlyEnds)
{
    DRAWVIEW_REQUIRE(m_window);
    QVDrawView& view = m_window.view();
    view.setAttribute(Qt::WA_AcceptTouchEvents);
    QPointingDevice* screen = QTest::createTouchDevice();
    auto& recorder = m_window.recorder;

    // Lifted away from where it came down, without a move in between.
    QTest::touchEvent(&view, screen).press(0, QPoint(20, 30));
    QTest::touchEvent(&view, screen).release(0, QPoint(60, 30));
    const std::vector<Call> ended = {{"shouldEnd", {60, 30}}, {"willEnd", {60, 30}}, {"didEnd", {60, 30}}};
    ASSERT_GE(recorder.calls.size(), 3u);
    EXPECT_EQ(std::vector<Call>(recorder.calls.end() - 3, recorder.calls.end()), ended);
    EXPECT_EQ(inkedPixels(view.image(), QRect(0, 0, 200, 120)), 0);

    recorder.calls.clear();
    QTest::touchEvent(&view, screen).press(0, QPoint(20, 80));
    for (int x = 40; x <= 180; x += 20)
        QTest::touchEvent(&view, screen).move(0, QPoint(x, 80));
    QTest::touchEvent(&view, screen).release(0, QPoint(180, 80));
    EXPECT_EQ(recorder.count("didBegin"), 1);
    EXPECT_EQ(recorder.count("didEnd"), 1);
    EXPECT_EQ(inkedPixels(view.image(), QRect(60, 80, 100, 1)), 100);
}

} // namespace
