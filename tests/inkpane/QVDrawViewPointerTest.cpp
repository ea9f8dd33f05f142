#include "QVDrawViewInputFixture.h"

#include <gtest/gtest.h>

using drawviewtest::Call;
using drawviewtest::inkedPixels;
using drawviewtest::Window;
namespace input = vdtest::SyntheticInput;

namespace {

using QVDrawViewInputPointerTest = drawviewtest::PointerTest;

TEST_F(QVDrawViewInputPointerTest, PressAndReleaseAloneGiveTheBeginCallsAndDrawNothing)
{
    DRAWVIEW_REQUIRE(*m_window);
    press({10, 10});
    release();

    const std::vector<Call> expected = {
        {"shouldBegin", {10, 10}}, {"willBegin", {10, 10}}, {"didBegin", {20, 20}}};
    EXPECT_EQ(m_window->recorder.calls, expected);
    EXPECT_EQ(inkedPixels(m_window->view().image(), QRect(0, 0, 400, 300)), 0);
}

TEST_F(QVDrawViewInputPointerTest, ADragDrawsAlongItsPathAndReportsViewAndBufferPoints)
{
    DRAWVIEW_REQUIRE(*m_window);
    m_window->view().setRenderColor(QColor(0, 0, 255));
    m_window->view().setRadius(8);

    press({5, 10});
    moveTo({10, 10});
    moveTo({100, 10});
    moveTo({180, 10});
    input::release();
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_window->recorder.count("didEnd") == 1; }));

    const auto& calls = m_window->recorder.calls;
    ASSERT_GE(calls.size(), 9u);
    const std::vector<Call> begin = {
        {"shouldBegin", {5, 10}}, {"willBegin", {5, 10}}, {"didBegin", {10, 20}}};
    EXPECT_EQ(std::vector<Call>(calls.begin(), calls.begin() + 3), begin);
    const std::vector<Call> firstMove = {
        {"shouldMove", {10, 10}}, {"willMove", {10, 10}}, {"didMove", {20, 20}}};
    EXPECT_EQ(std::vector<Call>(calls.begin() + 3, calls.begin() + 6), firstMove);
    const std::vector<Call> end = {{"shouldEnd", {180, 10}}, {"willEnd", {180, 10}}, {"didEnd", {360, 20}}};
    EXPECT_EQ(std::vector<Call>(calls.end() - 3, calls.end()), end);

    // The canvas holds the stroke along its path and nothing away from it.
    const QImage canvas = m_window->view().image();
    EXPECT_EQ(inkedPixels(canvas, QRect(60, 20, 260, 1)), 260);
    EXPECT_EQ(inkedPixels(canvas, QRect(0, 60, 400, 240)), 0);

    // The view shows it: blue along the path in view points, nothing below.
    const QImage shown = m_window->view().grab().toImage();
    EXPECT_GT(shown.pixelColor(100, 10).blue(), shown.pixelColor(100, 10).red() + 120);
    EXPECT_EQ(shown.pixelColor(100, 100), shown.pixelColor(10, 140));
}

TEST_F(QVDrawViewInputPointerTest, LeavingThroughTheRightEdgeEndsTheStrokeOnceAtTheFrameWidth)
{
    DRAWVIEW_REQUIRE(*m_window);
    auto& recorder = m_window->recorder;

    press({150, 50});
    moveTo({190, 50});
    moveTo({260, 50});
    // The rest of the stroke outside and back inside does nothing.
    input::moveTo(at({280, 60}));
    input::moveTo(at({100, 60}));
    release();

    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder.count("didEnd") > 0; }));
    EXPECT_EQ(recorder.count("didEnd"), 1);
    const std::vector<Call> end = {{"shouldEnd", {200, 50}}, {"willEnd", {200, 50}}, {"didEnd", {400, 100}}};
    ASSERT_GE(recorder.calls.size(), 3u);
    EXPECT_EQ(std::vector<Call>(recorder.calls.end() - 3, recorder.calls.end()), end);

    // The next press starts a new stroke.
    recorder.calls.clear();
    press({50, 50});
    release();
    EXPECT_EQ(recorder.count("didBegin"), 1);
}

TEST_F(QVDrawViewInputPointerTest, AMoveOfLessThanABufferPixelIsFiltered)
{
    DRAWVIEW_REQUIRE(*m_window);
    // Shown at 1.25 times its buffer, one pixel of the screen is 0.8 of the buffer.
    m_window.reset();
    m_window = std::make_unique<Window>(QPoint(300, 200), QSize(400, 300), QSize(500, 375), Qt::WindowStaysOnTopHint);
    DRAWVIEW_REQUIRE(*m_window);
    auto& recorder = m_window->recorder;

    press({100, 100});
    moveTo({101, 100});
    EXPECT_EQ(recorder.count("willMove"), 1);
    EXPECT_EQ(recorder.count("didMove"), 0);
    moveTo({110, 100});
    EXPECT_EQ(recorder.count("didMove"), 1);
    input::release();
    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder.count("didEnd") == 1; }));
}

} // namespace
