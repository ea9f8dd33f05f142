#include "app/base/CursorManager.h"
#include "app/base/ViewCursorRects.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace app {

namespace {

QList<QRectF> registeredRects(const QWidget* view)
{
    QList<QRectF> rects;
    for (const auto& entry : ViewCursorRects::entries(view))
        rects.append(entry.rect);
    return rects;
}

Qt::CursorShape shapeAt(QWidget& view, QPointF position)
{
    QMouseEvent move(QEvent::MouseMove, position, view.mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    return view.cursor().shape();
}

class CursorManagerTest : public ::testing::Test
{
protected:
    CursorManager manager;
    QWidget view;
};

} // namespace

TEST_F(CursorManagerTest, KeyedRectanglesAreAddedAndMoved)
{
    manager.addCursor(Qt::PointingHandCursor, QRectF(0, 0, 10, 10), &view, "a");
    manager.addCursor(Qt::CrossCursor, QRectF(20, 0, 10, 10), &view, "b");
    EXPECT_EQ(manager.objectsForView(&view).size(), 2);
    EXPECT_EQ(registeredRects(&view), (QList<QRectF>{{0, 0, 10, 10}, {20, 0, 10, 10}}));
    EXPECT_EQ(shapeAt(view, {5, 5}), Qt::PointingHandCursor);
    EXPECT_EQ(shapeAt(view, {25, 5}), Qt::CrossCursor);
    EXPECT_EQ(shapeAt(view, {50, 50}), Qt::ArrowCursor);

    manager.addCursor(Qt::PointingHandCursor, QRectF(40, 40, 10, 10), &view, "a");
    EXPECT_EQ(manager.objectsForView(&view).size(), 2);
    EXPECT_EQ(registeredRects(&view), (QList<QRectF>{{20, 0, 10, 10}, {40, 40, 10, 10}}));
    EXPECT_EQ(shapeAt(view, {5, 5}), Qt::ArrowCursor);
    EXPECT_EQ(shapeAt(view, {45, 45}), Qt::PointingHandCursor);
}

TEST_F(CursorManagerTest, AViewWithChildWidgetsKeepsItsOwnRectangles)
{
    // The view's records hang on a child object of the view: its child
    // widgets must not be taken for them.
    QWidget child(&view);
    manager.addCursor(Qt::PointingHandCursor, QRectF(0, 0, 10, 10), &view, "a");
    EXPECT_EQ(registeredRects(&view), (QList<QRectF>{{0, 0, 10, 10}}));
    EXPECT_TRUE(registeredRects(&child).isEmpty());
    EXPECT_EQ(shapeAt(view, {5, 5}), Qt::PointingHandCursor);
}

TEST_F(CursorManagerTest, NoKeyMeansTheFirstRecordOfTheView)
{
    manager.addCursor(Qt::PointingHandCursor, QRectF(0, 0, 10, 10), &view, "a");
    manager.addCursor(Qt::CrossCursor, QRectF(20, 0, 10, 10), &view, "b");
    manager.updateCursor(Qt::IBeamCursor, QRectF(0, 0, 5, 5), &view);
    EXPECT_EQ(manager.objectsForView(&view).size(), 2);
    EXPECT_EQ(manager.objectForView(&view, "a")->cursor()->shape(), Qt::IBeamCursor);
    EXPECT_EQ(manager.objectForView(&view)->key(), "a");

    manager.removeCursor(&view); // the first one, whatever its key
    ASSERT_EQ(manager.objectsForView(&view).size(), 1);
    EXPECT_EQ(manager.objectForView(&view)->key(), "b");
    EXPECT_EQ(registeredRects(&view), (QList<QRectF>{{20, 0, 10, 10}}));
    EXPECT_EQ(manager.objectForView(&view, "missing"), nullptr);
}

TEST_F(CursorManagerTest, ZeroRectangleIsRememberedButNotRegistered)
{
    manager.addCursor(Qt::CrossCursor, QRectF(), &view, "a");
    EXPECT_EQ(manager.objectsForView(&view).size(), 1);
    EXPECT_TRUE(registeredRects(&view).isEmpty());
    manager.updateCursor(Qt::CrossCursor, QRectF(1, 1, 4, 4), &view, "a");
    EXPECT_EQ(registeredRects(&view), (QList<QRectF>{{1, 1, 4, 4}}));
}

TEST_F(CursorManagerTest, SameCursorOrRectangleChangesNothing)
{
    auto record = CursorRectObject::objectForView(&view, QCursor(Qt::CrossCursor), QRectF(0, 0, 4, 4), "k");
    record->setCursor(QCursor(Qt::CrossCursor));
    record->setRect(QRectF(0, 0, 4, 4));
    EXPECT_EQ(ViewCursorRects::entries(&view).size(), 1);
    record->setCursor(std::nullopt); // without a cursor nothing is registered
    EXPECT_TRUE(registeredRects(&view).isEmpty());
    record->setRect(QRectF(2, 2, 4, 4));
    record->setCursor(QCursor(Qt::SizeAllCursor));
    EXPECT_EQ(registeredRects(&view), (QList<QRectF>{{2, 2, 4, 4}}));
    record.reset(); // destroying the record removes its rectangle
    EXPECT_TRUE(registeredRects(&view).isEmpty());
}

TEST_F(CursorManagerTest, RemovingReleasesRectanglesUnlessTheCallerHoldsTheRecord)
{
    QWidget other;
    manager.addCursor(Qt::CrossCursor, QRectF(0, 0, 4, 4), &view, "a");
    manager.addCursor(Qt::CrossCursor, QRectF(4, 4, 4, 4), &view, "b");
    manager.addCursor(Qt::CrossCursor, QRectF(0, 0, 4, 4), &other);
    const auto held = manager.objectForView(&view, "b");
    manager.removeAllCursorRectForView(&view);
    EXPECT_TRUE(manager.objectsForView(&view).isEmpty());
    EXPECT_EQ(registeredRects(&view), (QList<QRectF>{{4, 4, 4, 4}})); // still held here
    EXPECT_EQ(registeredRects(&other).size(), 1);
    manager.removeAllCursorRect();
    EXPECT_TRUE(registeredRects(&other).isEmpty());
}

TEST_F(CursorManagerTest, RecordsOfADestroyedViewDoNothing)
{
    auto doomed = std::make_unique<QWidget>();
    QWidget* gone = doomed.get();
    manager.addCursor(Qt::CrossCursor, QRectF(0, 0, 4, 4), gone, "a");
    const auto record = manager.objectForView(gone, "a");
    doomed.reset();
    EXPECT_EQ(record->view(), nullptr);
    record->setRect(QRectF(1, 1, 2, 2));
    record->setCursor(QCursor(Qt::IBeamCursor));
    manager.removeCursor(nullptr, "a");
    manager.removeAllCursorRect();
}

TEST_F(CursorManagerTest, ViewOperationsUseTheDefaultManager)
{
    app::addCursorRect(&view, QRectF(0, 0, 8, 8), Qt::PointingHandCursor, "x");
    app::updateCursorRect(&view, QRectF(0, 0, 9, 9), Qt::PointingHandCursor, "x");
    EXPECT_EQ(CursorManager::defaultManager().objectForView(&view, "x")->rect(), QRectF(0, 0, 9, 9));
    app::removeCursorRect(&view, "x");
    EXPECT_TRUE(CursorManager::defaultManager().objectsForView(&view).isEmpty());
    app::addCursorRect(&view, QRectF(0, 0, 8, 8), Qt::PointingHandCursor);
    app::removeAllCursorRect(&view);
    EXPECT_TRUE(registeredRects(&view).isEmpty());
}

} // namespace app
