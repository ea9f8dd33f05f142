#include "app/recorders/SelectRectView.h"
#include "app/ui/WindowLevel.h"
#include "platform/display/WindowList.h"
#include "platform/display/XcbConnection.h"

#include "support/EventCounter.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace app;
using vdtest::SyntheticInput::click;
using vdtest::SyntheticInput::drag;
using vdtest::SyntheticInput::key;
using vdtest::SyntheticInput::moveTo;

namespace {

// A window of ours to pick; it counts the presses it gets.
class SelectRectTarget : public QWidget
{
public:
    SelectRectTarget() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct SelectRectCall
{
    bool finished;
    quint32 window;
    QRectF rect;
    bool operator==(const SelectRectCall&) const = default;
};

class SelectRectViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs the X display with XTEST";
        m_screen = QGuiApplication::primaryScreen()->geometry();
        // Start away from where the cases point, so that the first move is a move.
        moveTo(at(m_screen.width() - 5, m_screen.height() - 5));
    }

    // A window of ours to pick, at a place in screen coordinates (y down).
    std::unique_ptr<SelectRectTarget> showTarget(const QRect& place)
    {
        auto window = std::make_unique<SelectRectTarget>();
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setGeometry(place.translated(m_screen.topLeft()));
        window->show();
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const auto info = platform::WindowList::window(platform::WindowNumber(window->winId()));
            return info && info->isOnScreen && info->bounds == window->geometry();
        }));
        return window;
    }

    // The picker in its host as the recorder window shows it: frameless,
    // translucent, over the whole screen at the main-menu level, focused.
    void showPicker()
    {
        m_picker = std::make_unique<SelectRectView>();
        m_picker->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_picker->setAttribute(Qt::WA_TranslucentBackground);
        setWindowLevel(m_picker.get(), kMainMenuWindowLevel);
        m_picker->setGeometry(m_screen);
        m_picker->setSelectHander([this](bool finished, quint32 window, const QRectF& rect) {
            m_calls.push_back({finished, window, rect});
        });
        m_picker->setQuitHander([this] { ++m_quits; });
        m_picker->setScaleSelectRectHandle([this] { ++m_scaleSteps; });
        m_picker->show();
        m_picker->activateWindow();
        ASSERT_TRUE(vdtest::waitUntil([&] {
            const auto info = platform::WindowList::window(platform::WindowNumber(m_picker->winId()));
            return info && info->isOnScreen && m_picker->isActiveWindow();
        }));
    }

    QPoint at(int x, int y) const { return m_screen.topLeft() + QPoint(x, y); }
    // Qt reports no move to the place where it last saw the pointer, even
    // when the pointer went elsewhere over no window of ours in between (as
    // after an earlier case), and it merges moves it reads together: a
    // case's first move stops beside its goal until Qt has reported that.
    void moveOnto(const QPoint& goal) const
    {
        vdtest::EventCounter moves(QEvent::MouseMove);
        QCoreApplication::instance()->installEventFilter(&moves);
        moveTo(goal + QPoint(1, 1));
        EXPECT_TRUE(vdtest::waitUntil([&] { return moves.count > 0; })) << "the pointer's move beside the goal";
        QCoreApplication::instance()->removeEventFilter(&moves);
        moveTo(goal);
    }
    // A place on the screen (y down) in the picker's coordinates (y up).
    QRectF local(const QRect& place) const
    {
        return QRectF(place.x(), m_screen.height() - place.y() - place.height(), place.width(),
                      place.height());
    }
    QRectF bounds() const { return QRectF(QPointF(0, 0), QSizeF(m_screen.size())); }

    // Draws an area from one place to another and waits until it is picked.
    void drawArea(const QPoint& from, const QPoint& to)
    {
        drag(at(from.x(), from.y()), at(to.x(), to.y()));
        ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->didFinishPicker(); }));
    }

    QRect m_screen;
    std::unique_ptr<SelectRectView> m_picker;
    std::vector<SelectRectCall> m_calls;
    int m_quits = 0;
    int m_scaleSteps = 0;
};

} // namespace

TEST_F(SelectRectViewTest, HoverHighlightsAWindowAndAClickPicksIt)
{
    const QRect place(300, 200, 400, 250);
    auto target = showTarget(place);
    const quint32 number = quint32(target->winId());
    showPicker();

    moveOnto(at(500, 300));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->cropRect() == local(place); }));
    EXPECT_FALSE(m_picker->didFinishPicker());
    EXPECT_EQ(m_calls.back(), (SelectRectCall{false, 0, local(place)}));

    click(at(500, 300));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->didFinishPicker(); }));
    EXPECT_EQ(m_picker->selectWindow(), number);
    EXPECT_EQ(m_picker->cropRect(), local(place));
    EXPECT_EQ(m_picker->selectRect(), local(place));
    EXPECT_NE(m_picker->displayID(), 0u);
    EXPECT_EQ(m_calls.back(), (SelectRectCall{true, number, local(place)}));
}

TEST_F(SelectRectViewTest, ClickOnTheDesktopPicksTheWholeScreen)
{
    showPicker();
    moveOnto(at(1500, 900));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->cropRect() == bounds(); }));
    click(at(1500, 900));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->didFinishPicker(); }));
    EXPECT_EQ(m_picker->selectWindow(), 0u);
    EXPECT_EQ(m_picker->cropRect(), bounds());
    EXPECT_EQ(m_calls.back(), (SelectRectCall{true, 0, bounds()}));
}

TEST_F(SelectRectViewTest, DragsOfTwentyPointsDrawAnAreaAndSmallerOnesClick)
{
    const struct
    {
        QPoint from, to;
        QRectF expected;
    } cases[] = {
        {QPoint(100, 100), QPoint(400, 300), QRectF(100, 1080 - 300, 300, 200)},
        // Drawn up and to the left: the same kind of rectangle.
        {QPoint(420, 320), QPoint(400, 300), QRectF(400, 1080 - 320, 20, 20)},
        // 19 wide: a click at the release position, over the desktop.
        {QPoint(100, 100), QPoint(119, 300), QRectF(0, 0, 1920, 1080)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        showPicker();
        ASSERT_EQ(m_screen.size(), QSize(1920, 1080));
        drawArea(c.from, c.to);
        EXPECT_EQ(m_picker->cropRect(), c.expected);
        EXPECT_EQ(m_picker->selectWindow(), 0u);
        EXPECT_EQ(m_calls.back(), (SelectRectCall{true, 0, c.expected}));
        m_picker.reset();
    }
}

TEST_F(SelectRectViewTest, HandlesResizeAndMoveTheAreaWithAndWithoutTheLock)
{
    showPicker();
    drawArea(QPoint(400, 300), QPoint(720, 480));
    const QRectF drawn = local(QRect(400, 300, 320, 180));
    ASSERT_EQ(m_picker->cropRect(), drawn);

    // The right handle sits on the middle of the right edge.
    drag(at(720, 390), at(820, 420));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->cropRect().width() == 420; }));
    EXPECT_EQ(m_picker->cropRect(), local(QRect(400, 300, 420, 180)));
    EXPECT_EQ(m_picker->selectRect(), m_picker->cropRect());
    EXPECT_GT(m_scaleSteps, 0);
    EXPECT_EQ(m_calls.back(), (SelectRectCall{true, 0, m_picker->cropRect()}));

    // A press inside the area moves it.
    drag(at(500, 400), at(450, 450));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->cropRect().x() == 350; }));
    EXPECT_EQ(m_picker->cropRect(), local(QRect(350, 350, 420, 180)));

    // Locked to 16:9, the right-top corner keeps the left-bottom one and the
    // smaller growth decides.
    m_picker->setNeedScaleLock(true);
    m_picker->setLockScale(QSizeF(16, 9));
    drag(at(770, 350), at(870, 340));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->cropRect().width() == 338; }));
    EXPECT_EQ(m_picker->cropRect(), QRectF(350, 550, 338, 190));

    // The size menu resizes about the centre, keeping the ratio.
    EXPECT_EQ(m_picker->updateCropSize(QSizeF(320, 190)), QRectF(359, 555, 320, 180));
    EXPECT_EQ(m_picker->selectRect(), QRectF(359, 555, 320, 180));
}

TEST_F(SelectRectViewTest, EscapeAndRightClickCancelStepByStep)
{
    showPicker();
    // Escape with a modifier held does nothing.
    key("ctrl+Escape");
    key("shift+Escape");
    vdtest::spin(200);
    EXPECT_EQ(m_quits, 0);

    drawArea(QPoint(100, 100), QPoint(400, 300));
    key("Escape");
    ASSERT_TRUE(vdtest::waitUntil([&] { return !m_picker->didFinishPicker(); }));
    EXPECT_EQ(m_picker->selectRect(), QRectF());
    EXPECT_FALSE(m_calls.back().finished);
    EXPECT_EQ(m_quits, 0);

    // Cancelling after a pick asks first; a refusal keeps the pick.
    std::function<void(bool)> answer;
    m_picker->setShouldUpdateHander([&](bool, std::function<void(bool)> completion) { answer = completion; });
    drawArea(QPoint(100, 100), QPoint(400, 300));
    click(at(1000, 800), 3);
    ASSERT_TRUE(vdtest::waitUntil([&] { return bool(answer); }));
    answer(false);
    EXPECT_TRUE(m_picker->didFinishPicker());
    answer(true);
    EXPECT_FALSE(m_picker->didFinishPicker());

    // Cancelling while picking leaves.
    click(at(1000, 800), 3);
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_quits == 1; }));
    key("Escape");
    vdtest::spin(200);
    EXPECT_EQ(m_quits, 1) << "the monitors are gone once the picker quit";
}

TEST_F(SelectRectViewTest, WhileRecordingPressesPassAndAPickedWindowIsFollowed)
{
    const QRect place(300, 200, 400, 250);
    auto target = showTarget(place);
    const quint32 number = quint32(target->winId());
    showPicker();
    moveOnto(at(500, 300));
    click(at(500, 300));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->selectWindow() == number; }));

    m_picker->setPickerEnabled(false);
    m_calls.clear();
    const int pressesBefore = target->presses;
    ASSERT_TRUE(vdtest::waitUntil([&] { return vdtest::SyntheticInput::inputShapeSettled(*m_picker, QRegion()); }));
    // Clicks reach the windows below; the picker neither picks nor cancels.
    click(at(500, 300));
    click(at(500, 300), 3);
    ASSERT_TRUE(vdtest::waitUntil([&] { return target->presses == pressesBefore + 2; }));
    click(at(1500, 900));
    moveTo(at(1400, 900));
    // The picker reports the desktop, then the followed window again. On a
    // busy machine a report of the followed window from the clicks on it may
    // come first; it carries the same window and place.
    const std::vector<SelectRectCall> reported{{true, 0, local(place)}, {true, number, local(place)}};
    ASSERT_TRUE(vdtest::waitUntil([&] {
        return m_calls.size() >= 2 && std::equal(reported.begin(), reported.end(), m_calls.end() - 2);
    }));
    for (const SelectRectCall& call : m_calls)
        EXPECT_TRUE(call == reported[0] || call == reported[1]);
    EXPECT_TRUE(m_picker->didFinishPicker());
    EXPECT_EQ(m_picker->selectWindow(), number);

    // The window moves; the next drag brings the frame to it.
    const QRect moved(600, 400, 400, 250);
    target->move(at(moved.x(), moved.y()));
    ASSERT_TRUE(vdtest::waitUntil([&] {
        const auto info = platform::WindowList::window(number);
        return info && info->bounds == moved.translated(m_screen.topLeft());
    }));
    drag(at(1500, 900), at(1450, 850));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->cropRect() == local(moved); }));
    EXPECT_EQ(m_calls.back(), (SelectRectCall{true, number, local(moved)}));
    EXPECT_TRUE(target->isVisible());
}

TEST_F(SelectRectViewTest, DrawsADashedBlueFrameAndHandlesOnceAdjusting)
{
    showPicker();
    const QColor blue(0x3B, 0x99, 0xFC);
    const auto pixel = [&](int x, int y) {
        const QImage image =
            QGuiApplication::primaryScreen()->grabWindow(0, at(x, y).x(), at(x, y).y(), 1, 1).toImage();
        return QColor(image.pixel(0, 0));
    };
    // The line is 3 points wide, centred 2 points outside the area's left edge.
    const auto bluePixelsAlongLeftEdge = [&] {
        int count = 0;
        for (int y = 150; y < 250; ++y)
            count += pixel(98, y) == blue;
        return count;
    };

    // Drawing: the frame without handles.
    moveTo(at(100, 100));
    vdtest::SyntheticInput::press(1);
    moveTo(at(250, 200));
    moveTo(at(400, 300));
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->cropRect() == local(QRect(100, 100, 300, 200)); }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return bluePixelsAlongLeftEdge() > 0; }));
    const int dashes = bluePixelsAlongLeftEdge();
    EXPECT_GT(dashes, 25);
    EXPECT_LT(dashes, 75) << "dashed, not solid";
    EXPECT_NE(pixel(100, 100), blue);
    EXPECT_NE(pixel(400, 200), blue);

    // Adjusting: a handle on each corner and edge.
    vdtest::SyntheticInput::release(1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return m_picker->didFinishPicker(); }));
    EXPECT_TRUE(vdtest::waitUntil([&] { return pixel(100, 100) == blue; }));
    EXPECT_EQ(pixel(400, 200), blue);
    EXPECT_EQ(pixel(250, 300), blue);
    // Inside the area the screen shows through.
    EXPECT_NE(pixel(200, 150), blue);
}

TEST_F(SelectRectViewTest, WithACompositorTheOutsideIsDimmedAndRecordingLetsClicksThrough)
{
    // Stand in for a compositing manager by holding its selection.
    xcb_connection_t* c = platform::sharedXcbConnection();
    const xcb_window_t compositor = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, compositor, platform::sharedXcbScreen()->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, compositor, platform::xcbAtom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    xcb_flush(c);
    const std::unique_ptr<void, std::function<void(void*)>> releaseCompositor(c, [c, compositor](void*) {
        xcb_destroy_window(c, compositor);
        xcb_flush(c);
    });

    const QRect place(800, 500, 300, 200);
    auto target = showTarget(place);
    showPicker();
    drawArea(QPoint(100, 100), QPoint(400, 300));
    const QImage drawn = m_picker->grab().toImage();
    const QColor outside = drawn.pixelColor(50, 50);
    EXPECT_EQ(outside.rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(outside.alphaF(), 0.3, 0.01);
    EXPECT_EQ(drawn.pixelColor(150, 150).alpha(), 0) << "the selection is clear";

    // While recording the dimmed outside takes no clicks either.
    const int pressesBefore = target->presses;
    m_picker->setPickerEnabled(false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return vdtest::SyntheticInput::inputShapeSettled(*m_picker, QRegion()); }));
    // On a loaded machine the window manager, still settling after the
    // picker gave up the pointer, can let an early click reach no window at
    // all; what matters is that the clicks that arrive go to the window
    // below and none to the picker.
    vdtest::EventCounter pickerPresses(QEvent::MouseButtonPress);
    m_picker->windowHandle()->installEventFilter(&pickerPresses);
    bool reached = false;
    for (int attempt = 0; attempt < 5 && !reached; ++attempt) {
        click(at(900, 600));
        reached = vdtest::waitUntil([&] { return target->presses > pressesBefore; }, 1000);
    }
    EXPECT_TRUE(reached);
    EXPECT_EQ(pickerPresses.count, 0);
    EXPECT_EQ(m_picker->cropRect(), local(QRect(100, 100, 300, 200)));
}
