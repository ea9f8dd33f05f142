#pragma once

#include <QCursor>
#include <QList>
#include <QRectF>

class QWidget;

namespace app {

// Cursor rectangles of a widget: areas in widget coordinates that show their
// own pointer while the mouse is over them. Qt gives a widget one cursor, so a
// small event filter on the widget follows the mouse and shows the cursor of
// the rectangle under it (the latest added wins where rectangles overlap), or
// the widget's own cursor outside them. Adding the first rectangle turns on
// mouse tracking for the widget.
//
// Main thread only. Each rectangle is identified by an owner token chosen by
// the caller.
class ViewCursorRects
{
public:
    struct Entry
    {
        const void* owner;
        QRectF rect;
        QCursor cursor;
    };

    static void add(QWidget* view, const void* owner, const QRectF& rect, const QCursor& cursor);
    static void remove(QWidget* view, const void* owner);
    // The widget's rectangles, oldest first.
    static QList<Entry> entries(const QWidget* view);
};

} // namespace app
