#include "app/recorders/TimerView.h"
#include "app/recorders/RecorderSurroundings.h"

#include "app/ui/ViewGeometry.h"
#include "support/QtPrinters.h"
#include "support/Widgets.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

// A status item that sits where a test puts it.
class TimerTestStatusItem : public RecordingStatusItem
{
public:
    QPointF origin;
    QRectF moveView;

    QPointF mainItemOrigin() const override { return origin; }
    QRectF moveViewFrame() const override { return moveView; }
    void setEnabled(bool) override {}
    void setScreenRecording(bool) override {}
    void setScreenPausing(bool) override {}
    void setIsTimerView(bool) override {}
    bool isTimerView() const override { return false; }
    void updateRecordTime(quint64, int) override {}
};

// The recorder window the countdown stands over: 800 x 600 at (200, 150).
class TimerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        host = std::make_unique<vdtest::HostWindow>(QPoint(200, 150), QSize(800, 600));
        host->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        ASSERT_TRUE(vdtest::showPassive(host.get()));
        // A busy window manager may map it late, or somewhere else first.
        const auto placed = [&] {
            return host->geometry().topLeft() == QPoint(200, 150);
        };
        if (!vdtest::waitUntil(placed, 10000))
            host->move(200, 150);
        ASSERT_TRUE(vdtest::waitUntil(placed, 10000));
    }

    void TearDown() override { RecorderSurroundings::setStatusItem(nullptr); }

    // A view filled and shown over `area` (host coordinates, y up), as the
    // recorder window does it.
    QPointer<TimerView> shownView(const QRectF& area, qint64 seconds, int* handerCalls)
    {
        QPointer<TimerView> view = TimerView::view();
        view->setShowStatusBarIcon(true);
        view->setSeconds(seconds);
        view->setHander([handerCalls] { ++*handerCalls; });
        view->showInView(host.get(), area);
        view->setAttributedAlertString(AttributedString(QStringLiteral("F1 Pause/Resume Recording")));
        view->setSubAttributeString(AttributedString(QStringLiteral("F2 Start/Stop Recording")));
        view->hide();
        view->show();
        return view;
    }

    // The host point at `local` (y up) in Qt's global coordinates.
    QPointF globalInHost(const QPointF& local) const
    {
        return QPointF(host->mapToGlobal(QPoint(0, 0))) + QPointF(local.x(), host->height() - local.y());
    }

    std::unique_ptr<vdtest::HostWindow> host;
};

TEST_F(TimerViewTest, BoxWindowStandsOverTheAreaAndTakesNoInput)
{
    struct Case
    {
        const char* name;
        QRectF area;
        QPointF centre; // host coordinates, y up
    };
    const Case cases[] = {
        {"small area", {300, 250, 50, 40}, {325, 270}},
        {"area near the edge", {700, 20, 60, 60}, {400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        const QPointer<TimerView> view = shownView(c.area, 3, &calls);
        QWidget* overlay = view->overlayWindow();
        ASSERT_TRUE(overlay);
        EXPECT_TRUE(view->isVisable());
        ASSERT_TRUE(vdtest::waitUntil([&] { return overlay->isVisible(); }));
        EXPECT_EQ(overlay->size(), QSize(321, 321));
        const QPointF centre = QRectF(overlay->geometry()).center();
        const QPointF expected = globalInHost(c.centre);
        EXPECT_NEAR(centre.x(), expected.x(), 1.0);
        EXPECT_NEAR(centre.y(), expected.y(), 1.0);
        EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // Hiding the view hides its window; the view stays in it.
        view->hide();
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_TRUE(view->isVisable());
        view->show();
        EXPECT_TRUE(overlay->isVisible());
        view->removeFromSuperview();
        EXPECT_TRUE(vdtest::waitDeleted(view));
    }
}

TEST_F(TimerViewTest, TallMainLineLiftsTheCountAndTheSecondLineFollows)
{
    int calls = 0;
    const QPointer<TimerView> plain = shownView({100, 100, 400, 400}, 3, &calls);
    const QRectF count = viewFrame(plain->timeLbl());
    const QPointer<TimerView> tall = shownView({100, 100, 400, 400}, 3, &calls);
    tall->setAttributedAlertString(AttributedString(
        QStringLiteral("A hint long enough that it cannot stay on one line of the countdown box")));
    tall->setSubAttributeString(AttributedString(QStringLiteral("F2 Start/Stop Recording")));

    EXPECT_EQ(viewFrame(tall->timeLbl()), count.translated(0, 20));
    const QRectF mainLine = viewFrame(tall->alertLbl());
    EXPECT_GT(mainLine.height(), 25);
    EXPECT_EQ(mainLine.y(), viewFrame(plain->alertLbl()).y() + 20);
    const QRectF second = viewFrame(tall->markText());
    EXPECT_EQ(second.y(), mainLine.y() - mainLine.height() - 10);
    EXPECT_EQ(second.width(), mainLine.width());
    plain->removeFromSuperview();
    tall->removeFromSuperview();
}

TEST_F(TimerViewTest, CountsDownThenMovesAndCallsTheHandlerOnce)
{
    int calls = 0;
    const QPointer<TimerView> view = shownView({100, 100, 400, 400}, 2, &calls);
    QPointer<QWidget> overlay = view->overlayWindow();
    QStringList shown;
    view->startTimer();
    EXPECT_TRUE(view->isCounting());
    ASSERT_TRUE(vdtest::waitUntil(
        [&] {
            if (!view)
                return true;
            const QString digit = view->timeLbl()->text();
            if (shown.isEmpty() || shown.last() != digit)
                shown.append(digit);
            return calls > 0;
        },
        10000));
    EXPECT_EQ(shown, QStringList({"2", "1", "0"}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(vdtest::waitDeleted(overlay));
    EXPECT_TRUE(view.isNull());
    vdtest::spin(1200);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerViewTest, ZeroSecondsShowsZeroAndMovesAtOnce)
{
    int calls = 0;
    const QPointer<TimerView> view = shownView({100, 100, 400, 400}, 0, &calls);
    view->startTimer();
    EXPECT_EQ(view->timeLbl()->text(), QStringLiteral("0"));
    EXPECT_FALSE(view->isCounting());
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(vdtest::waitUntil([&] { return calls > 0; }, 10000));
    vdtest::spin(1200);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerViewTest, BoxEndsAtTheStatusItemOrAtTheMainDisplaysCorner)
{
    const QRect main = QGuiApplication::primaryScreen()->geometry();
    TimerTestStatusItem item;
    item.origin = QPointF(main.width() - 300, 24);
    item.moveView = QRectF(0, 0, 120, 22);
    struct Case
    {
        const char* name;
        RecordingStatusItem* item;
        QRectF end; // bottom-left screen terms
    };
    const Case cases[] = {
        {"status item", &item, {main.width() - 300 + 60.0, main.height() - 24.0, 10, 10}},
        {"no status item", nullptr, {qreal(main.width()), qreal(main.height()), 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderSurroundings::setStatusItem(c.item);
        int calls = 0;
        QPointer<TimerView> view = shownView({100, 100, 400, 400}, 0, &calls);
        QRectF endFrame;
        view->setHander([&] {
            ++calls;
            endFrame = view->boxFrame();
            EXPECT_FALSE(view->isVisable());
        });
        view->startTimer();
        ASSERT_TRUE(vdtest::waitUntil([&] { return calls > 0; }, 10000));
        EXPECT_EQ(endFrame, c.end);
    }
}

TEST_F(TimerViewTest, RemovingTheViewCancelsWithoutCallingTheHandler)
{
    struct Case
    {
        const char* name;
        qint64 seconds;
        bool moving; // removed once the box has left its place, else while the count runs
    };
    const Case cases[] = {
        {"during the count", 1, false},
        {"during the move", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        const QPointer<TimerView> view = shownView({100, 100, 400, 400}, c.seconds, &calls);
        QPointer<QWidget> overlay = view->overlayWindow();
        const QRectF place = view->boxFrame();
        view->startTimer();
        ASSERT_TRUE(vdtest::waitUntil([&] {
            return view && (c.moving ? !view->isCounting() && view->boxFrame() != place : view->isCounting());
        }));
        view->removeFromSuperview();
        EXPECT_FALSE(view->isVisable());
        EXPECT_FALSE(view->isCounting());
        EXPECT_FALSE(overlay->isVisible());
        vdtest::spin(1500);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(vdtest::waitDeleted(overlay));
        EXPECT_TRUE(view.isNull());
    }
}

// A new area while the count runs: the box is centred on it, as on the
// first (not carried off it by the area's own offset).
TEST_F(TimerViewTest, NewAreaCentresTheBoxOnIt)
{
    int calls = 0;
    const QPointer<TimerView> view = shownView({100, 100, 400, 400}, 3, &calls);
    QWidget* overlay = view->overlayWindow();
    const QPoint before = overlay->geometry().topLeft();
    const QRectF boxBefore = view->boxFrame();
    view->updateFrame(QRectF(500, 200, 40, 40));
    // From a box centred at (300, 300) of the caller's view to one centred at
    // (520, 220); y up on the display, y down for the window.
    EXPECT_EQ(view->boxFrame().size(), QSizeF(321, 321));
    EXPECT_EQ(view->boxFrame().center() - boxBefore.center(), QPointF(220, -80));
    const QPoint moved = overlay->geometry().topLeft() - before;
    EXPECT_NEAR(moved.x(), 220, 1.0);
    EXPECT_NEAR(moved.y(), 80, 1.0);
    view->removeFromSuperview();
}

// The count is drawn: the digit's pixels stand out against the box.
TEST_F(TimerViewTest, BoxShowsTheCountDigit)
{
    int calls = 0;
    const QPointer<TimerView> view = shownView({100, 100, 400, 400}, 3, &calls);
    view->startTimer();
    ASSERT_EQ(view->timeLbl()->text(), QStringLiteral("3"));
    const auto brightPixels = [&] {
        const QImage image = view->contentView()->grab(view->timeLbl()->geometry()).toImage();
        int bright = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                bright += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        }
        return bright;
    };
    const int withDigit = brightPixels();
    view->timeLbl()->setText(QString());
    EXPECT_GT(withDigit, 500);
    EXPECT_EQ(brightPixels(), 0);
    view->removeFromSuperview();
}

} // namespace

} // namespace app
