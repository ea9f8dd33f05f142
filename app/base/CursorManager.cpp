#include "app/base/CursorManager.h"

#include <algorithm>

namespace app {

CursorManager& CursorManager::defaultManager()
{
    static CursorManager manager;
    return manager;
}

std::shared_ptr<CursorRectObject> CursorManager::objectForView(QWidget* view, const QString& key) const
{
    for (const auto& object : m_cursorRectInfo) {
        if (object->view() == view && (key.isEmpty() || object->key() == key))
            return object;
    }
    return nullptr;
}

QList<std::shared_ptr<CursorRectObject>> CursorManager::objectsForView(QWidget* view) const
{
    QList<std::shared_ptr<CursorRectObject>> objects;
    for (const auto& object : m_cursorRectInfo) {
        if (object->view() == view)
            objects.append(object);
    }
    return objects;
}

void CursorManager::addCursor(const QCursor& cursor, const QRectF& rect, QWidget* view, const QString& key)
{
    if (const auto object = objectForView(view, key)) {
        object->setCursor(cursor);
        object->setRect(rect);
        return;
    }
    m_cursorRectInfo.push_back(CursorRectObject::objectForView(view, cursor, rect, key));
}

void CursorManager::updateCursor(const QCursor& cursor, const QRectF& rect, QWidget* view, const QString& key)
{
    addCursor(cursor, rect, view, key);
}

void CursorManager::removeCursor(QWidget* view, const QString& key)
{
    const auto object = objectForView(view, key);
    std::erase(m_cursorRectInfo, object);
}

void CursorManager::removeAllCursorRectForView(QWidget* view)
{
    std::erase_if(m_cursorRectInfo, [view](const auto& object) { return object->view() == view; });
}

void CursorManager::removeAllCursorRect()
{
    m_cursorRectInfo.clear();
}

void addCursorRect(QWidget* view, const QRectF& rect, const QCursor& cursor, const QString& key)
{
    CursorManager::defaultManager().addCursor(cursor, rect, view, key);
}

void updateCursorRect(QWidget* view, const QRectF& rect, const QCursor& cursor, const QString& key)
{
    CursorManager::defaultManager().updateCursor(cursor, rect, view, key);
}

void removeCursorRect(QWidget* view, const QString& key)
{
    CursorManager::defaultManager().removeCursor(view, key);
}

void removeAllCursorRect(QWidget* view)
{
    CursorManager::defaultManager().removeAllCursorRectForView(view);
}

} // namespace app
