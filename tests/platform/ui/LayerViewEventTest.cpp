#include "platform/ui/LayerView.h"
#include "platform/ui/LayerViewHost.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>

namespace platform {

namespace {

using LayerEventType = LayerEvent::Type;

// Notes every event that reaches it and keeps the kinds it handles; the
// others go on up the tree.
class LayerEventRecorder : public LayerView
{
public:
    LayerEventRecorder(const QString& name, const QRectF& frame, QStringList& log)
        : LayerView(frame), m_name(name), m_log(log)
    {
    }
    std::set<LayerEventType> handled;

    void mouseDown(LayerEvent& e) override { note("down", e); }
    void mouseDragged(LayerEvent& e) override { note("dragged", e); }
    void mouseUp(LayerEvent& e) override { note("up", e); }
    void rightMouseDown(LayerEvent& e) override { note("rightDown", e); }
    void rightMouseUp(LayerEvent& e) override { note("rightUp", e); }
    void mouseMoved(LayerEvent& e) override { note("moved", e); }
    void mouseEntered(LayerEvent& e) override { note("entered", e); }
    void mouseExited(LayerEvent& e) override { note("exited", e); }
    void scrollWheel(LayerEvent& e) override
    {
        note(QStringLiteral("wheel %1,%2").arg(e.scrollingDelta().x()).arg(e.scrollingDelta().y()), e);
    }
    void keyDown(LayerEvent& e) override { note(QStringLiteral("key %1").arg(e.key()), e); }

private:
    void note(const QString& what, LayerEvent& event)
    {
        const QPointF at = event.locationInView(this);
        m_log.append(QStringLiteral("%1 %2 %3,%4 x%5")
                         .arg(m_name, what)
                         .arg(qRound(at.x()))
                         .arg(qRound(at.y()))
                         .arg(event.clickCount()));
        if (handled.count(event.type()))
            return;
        const auto type = event.type();
        if (type == LayerEventType::MouseDown)
            LayerView::mouseDown(event);
        else if (type == LayerEventType::MouseDragged)
            LayerView::mouseDragged(event);
        else if (type == LayerEventType::MouseUp)
            LayerView::mouseUp(event);
        else if (type == LayerEventType::RightMouseDown)
            LayerView::rightMouseDown(event);
        else if (type == LayerEventType::RightMouseUp)
            LayerView::rightMouseUp(event);
        else if (type == LayerEventType::MouseMoved)
            LayerView::mouseMoved(event);
        else if (type == LayerEventType::ScrollWheel)
            LayerView::scrollWheel(event);
        else if (type == LayerEventType::KeyDown)
            LayerView::keyDown(event);
    }

    QString m_name;
    QStringList& m_log;
};

// A parent widget that notes the presses that come back from the host.
class LayerEventParent : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A host 200 x 100 inside a parent, with `item` (40, 20, 60, 30) holding
// `handle` (0, 0, 10, 10) and a separate `other` (150, 10, 30, 30). Host
// widget rows run downward: window y = 100 - widget y.
class LayerEventFixture : public testing::Test
{
protected:
    LayerEventFixture()
        : host(&parent), item("item", QRectF(40, 20, 60, 30), log), handle("handle", QRectF(0, 0, 10, 10), log),
          other("other", QRectF(150, 10, 30, 30), log)
    {
        parent.resize(200, 100);
        host.resize(200, 100);
        host.rootView()->addSubview(&item);
        item.addSubview(&handle);
        host.rootView()->addSubview(&other);
    }

    bool mouse(QEvent::Type type, QPointF widgetPos, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, widgetPos, host.mapToGlobal(widgetPos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&host, &event);
        return event.isAccepted();
    }
    bool move(QPointF widgetPos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        return mouse(QEvent::MouseMove, widgetPos, Qt::NoButton, buttons);
    }

    QStringList log;
    LayerEventParent parent;
    LayerViewHost host;
    LayerEventRecorder item;
    LayerEventRecorder handle;
    LayerEventRecorder other;
};

} // namespace

TEST_F(LayerEventFixture, PressGoesToTheDeepestViewAndTheGestureStaysWithIt)
{
    item.handled = {LayerEventType::MouseDown, LayerEventType::MouseDragged, LayerEventType::MouseUp};
    handle.handled = item.handled;

    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, {45, 75}));
    EXPECT_TRUE(move({300, 90}, Qt::LeftButton));
    EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, {160, 80}, Qt::LeftButton, Qt::NoButton));
    EXPECT_EQ(log, (QStringList{"handle down 5,5 x1", "handle dragged 260,-10 x0", "handle up 120,0 x1"}));

    log.clear();
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, {90, 60}));
    EXPECT_TRUE(mouse(QEvent::MouseButtonDblClick, {90, 60}));
    EXPECT_EQ(log, (QStringList{"item down 50,20 x1", "item down 50,20 x2"}));
}

TEST_F(LayerEventFixture, PressesFollowTurnedViews)
{
    item.handled = {LayerEventType::MouseDown};
    handle.handled = item.handled;
    // Turned a quarter about its origin, the item covers x 10..40, y 20..80.
    item.setFrameRotation(90);
    mouse(QEvent::MouseButtonPress, {20, 30});
    mouse(QEvent::MouseButtonPress, {90, 75});
    mouse(QEvent::MouseButtonPress, {35, 75});
    EXPECT_EQ(log, (QStringList{"item down 50,20 x1", "handle down 5,5 x1"}));
    // Only the press where the item was before it turned went past the tree.
    EXPECT_EQ(parent.presses, 1);
}

TEST_F(LayerEventFixture, UnhandledEventsClimbToTheSuperviewAndThenToTheParentWidget)
{
    item.handled = {LayerEventType::MouseDown, LayerEventType::MouseUp};
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, {45, 75}));
    EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, {45, 75}, Qt::LeftButton, Qt::NoButton));
    EXPECT_EQ(log, (QStringList{"handle down 5,5 x1", "item down 5,5 x1", "handle up 5,5 x1",
                                "item up 5,5 x1"}));
    EXPECT_EQ(parent.presses, 0);

    log.clear();
    mouse(QEvent::MouseButtonPress, {160, 80});
    EXPECT_EQ(log, QStringList{"other down 10,10 x1"});
    EXPECT_EQ(parent.presses, 1);
    // The drags of a press nobody took reach no view.
    move({165, 80}, Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"other down 10,10 x1", "other entered 15,10 x0", "other moved 15,10 x0"}));

    // Outside every view but the root the press goes straight to the parent.
    log.clear();
    mouse(QEvent::MouseButtonPress, {5, 5});
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(parent.presses, 2);
}

TEST_F(LayerEventFixture, PointerEntersAndLeavesViews)
{
    move({45, 75});
    move({60, 75});
    move({160, 80});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&host, &leave);
    EXPECT_EQ(log, (QStringList{"handle entered 5,5 x0", "handle moved 5,5 x0", "item moved 5,5 x0",
                                "handle exited 20,5 x0", "item entered 20,5 x0", "item moved 20,5 x0",
                                "item exited 120,0 x0", "other entered 10,10 x0", "other moved 10,10 x0",
                                "other exited 10,10 x0"}));
}

TEST_F(LayerEventFixture, RightButtonWheelAndKeys)
{
    item.handled = {LayerEventType::RightMouseDown, LayerEventType::RightMouseUp, LayerEventType::ScrollWheel,
                    LayerEventType::KeyDown};
    mouse(QEvent::MouseButtonPress, {45, 75}, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {45, 75}, Qt::RightButton, Qt::NoButton);
    QWheelEvent wheel({90, 60}, host.mapToGlobal(QPointF(90, 60)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&host, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(log, (QStringList{"handle rightDown 5,5 x1", "item rightDown 5,5 x1", "handle rightUp 5,5 x1",
                                "item rightUp 5,5 x1", "item wheel 0,15 50,20 x0"}));

    log.clear();
    QKeyEvent noResponder(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &noResponder);
    EXPECT_TRUE(log.isEmpty());

    host.setFirstResponder(&handle);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &key);
    EXPECT_TRUE(key.isAccepted());
    EXPECT_EQ(log.size(), 2);
    EXPECT_TRUE(log.value(0).startsWith(QStringLiteral("handle key %1").arg(int(Qt::Key_Left))));
    EXPECT_TRUE(log.value(1).startsWith(QStringLiteral("item key %1").arg(int(Qt::Key_Left))));

    // Keys that run off the tree go back to Qt.
    log.clear();
    host.setFirstResponder(&other);
    QKeyEvent unhandled(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&host, &unhandled);
    EXPECT_EQ(log.size(), 1);
    EXPECT_FALSE(unhandled.isAccepted());
}

TEST_F(LayerEventFixture, ViewGoneDuringAGestureEndsItQuietly)
{
    auto doomed = std::make_unique<LayerEventRecorder>("doomed", QRectF(150, 60, 40, 30), log);
    doomed->handled = {LayerEventType::MouseDown};
    host.rootView()->addSubview(doomed.get());
    host.setFirstResponder(doomed.get());
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, {160, 30}));
    doomed.reset();
    EXPECT_FALSE(move({165, 30}, Qt::LeftButton));
    EXPECT_FALSE(mouse(QEvent::MouseButtonRelease, {165, 30}, Qt::LeftButton, Qt::NoButton));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &key);
    EXPECT_FALSE(key.isAccepted());
    EXPECT_EQ(log, QStringList{"doomed down 10,10 x1"});
}

TEST_F(LayerEventFixture, WidgetsSitOverTheUnturnedRectangleOfAView)
{
    QTextEdit editor;
    handle.setFrame(QRectF(10, 5, 20, 10));
    host.placeWidget(&editor, &handle);
    EXPECT_EQ(editor.parentWidget(), &host);
    // Window (50, 25, 20, 10) is widget rows 65..75.
    EXPECT_EQ(editor.geometry(), QRect(50, 65, 20, 10));

    // Turned and scaled, the widget keeps the view's middle and its scaled, upright size.
    item.setFrameCenterRotation(90);
    item.setSublayerTransform(QTransform().scale(2, 2));
    const QPointF middle = host.widgetPoint(handle.convertPoint({10, 5}, nullptr));
    host.placeWidget(&editor, &handle);
    EXPECT_EQ(editor.geometry().size(), QSize(40, 20));
    EXPECT_NEAR(editor.geometry().center().x() + 0.5, middle.x(), 1);
    EXPECT_NEAR(editor.geometry().center().y() + 0.5, middle.y(), 1);
}

} // namespace platform
