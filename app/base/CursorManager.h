#pragma once

#include "app/base/CursorRectObject.h"

#include <QList>

#include <memory>
#include <vector>

namespace app {

// The registry of cursor rectangles: one record per rectangle, found by its
// widget and an optional key, so that a view can add, move or remove one
// rectangle among several. Records of a destroyed widget stay (and do
// nothing) until removeAllCursorRect().
//
// Main thread only.
class CursorManager
{
public:
    static CursorManager& defaultManager();

    CursorManager() = default;
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    // The first record of the widget with the key; with no key, the first
    // record of the widget whatever its key.
    std::shared_ptr<CursorRectObject> objectForView(QWidget* view, const QString& key = QString()) const;
    QList<std::shared_ptr<CursorRectObject>> objectsForView(QWidget* view) const;

    // Updates the matching record (cursor, then rectangle) or adds one.
    void addCursor(const QCursor& cursor, const QRectF& rect, QWidget* view, const QString& key = QString());
    void updateCursor(const QCursor& cursor, const QRectF& rect, QWidget* view,
                      const QString& key = QString());
    // Drops the matching record; its rectangle leaves the widget unless the
    // caller still holds the record.
    void removeCursor(QWidget* view, const QString& key = QString());
    void removeAllCursorRectForView(QWidget* view);
    void removeAllCursorRect();

private:
    std::vector<std::shared_ptr<CursorRectObject>> m_cursorRectInfo;
};

// The same operations seen from the widget.
void addCursorRect(QWidget* view, const QRectF& rect, const QCursor& cursor, const QString& key = QString());
void updateCursorRect(QWidget* view, const QRectF& rect, const QCursor& cursor,
                      const QString& key = QString());
void removeCursorRect(QWidget* view, const QString& key = QString());
void removeAllCursorRect(QWidget* view);

} // namespace app
