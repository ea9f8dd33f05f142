#pragma once

#include <QCursor>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace app {

// One cursor rectangle of a widget, kept in step with the widget: it is
// registered (ViewCursorRects) exactly while the record has a cursor, its
// widget still exists and its rectangle is not the zero rectangle. Changing
// the cursor or the rectangle moves the registration; destroying the record
// removes it.
//
// Main thread only. The record does not keep its widget alive.
class CursorRectObject
{
public:
    static std::shared_ptr<CursorRectObject> objectForView(QWidget* view,
                                                           const std::optional<QCursor>& cursor,
                                                           const QRectF& rect, const QString& key);
    ~CursorRectObject();
    CursorRectObject(const CursorRectObject&) = delete;
    CursorRectObject& operator=(const CursorRectObject&) = delete;

    QWidget* view() const { return m_view; }
    QString key() const { return m_key; }
    std::optional<QCursor> cursor() const { return m_cursor; }
    // Equal cursors (same shape or image) change nothing.
    void setCursor(const std::optional<QCursor>& cursor);
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF& rect);

private:
    CursorRectObject() = default;
    bool isLive() const;
    void registerRect();
    void unregisterRect();

    QPointer<QWidget> m_view;
    std::optional<QCursor> m_cursor;
    QRectF m_rect;
    QString m_key;
};

} // namespace app
