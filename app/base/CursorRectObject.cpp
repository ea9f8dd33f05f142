#include "app/base/CursorRectObject.h"

#include "app/base/ViewCursorRects.h"

namespace app {

namespace {

bool isZero(const QRectF& rect)
{
    return rect == QRectF(0, 0, 0, 0);
}

} // namespace

std::shared_ptr<CursorRectObject> CursorRectObject::objectForView(QWidget* view,
                                                                  const std::optional<QCursor>& cursor,
                                                                  const QRectF& rect, const QString& key)
{
    std::shared_ptr<CursorRectObject> object(new CursorRectObject);
    object->m_view = view;
    object->m_key = key;
    object->setCursor(cursor);
    object->setRect(rect);
    return object;
}

CursorRectObject::~CursorRectObject()
{
    if (isLive())
        unregisterRect();
}

bool CursorRectObject::isLive() const
{
    return m_cursor && m_view && !isZero(m_rect);
}

void CursorRectObject::registerRect()
{
    ViewCursorRects::add(m_view, this, m_rect, *m_cursor);
}

void CursorRectObject::unregisterRect()
{
    ViewCursorRects::remove(m_view, this);
}

void CursorRectObject::setCursor(const std::optional<QCursor>& cursor)
{
    if (cursor == m_cursor)
        return;
    if (isLive())
        unregisterRect();
    m_cursor = cursor;
    if (isLive())
        registerRect();
}

void CursorRectObject::setRect(const QRectF& rect)
{
    if (rect == m_rect)
        return;
    if (isLive())
        unregisterRect();
    m_rect = rect;
    if (isLive())
        registerRect();
}

} // namespace app
