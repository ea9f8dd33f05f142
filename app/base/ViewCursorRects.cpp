#include "app/base/ViewCursorRects.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace app {

namespace {

// Lives as a child of its widget, so it goes with it.
class CursorRectFilter : public QObject
{
    Q_OBJECT

public:
    static CursorRectFilter* of(const QWidget* view)
    {
        return view ? view->findChild<CursorRectFilter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    explicit CursorRectFilter(QWidget* view) : QObject(view), m_view(view)
    {
        view->setMouseTracking(true);
        view->installEventFilter(this);
    }

    QList<ViewCursorRects::Entry> entries;

    void refresh(const QPointF& position)
    {
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (it->rect.contains(position)) {
                m_view->setCursor(it->cursor);
                m_showing = true;
                return;
            }
        }
        if (m_showing) {
            m_view->unsetCursor();
            m_showing = false;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view) {
            if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
                refresh(static_cast<QMouseEvent*>(event)->position());
            else if (event->type() == QEvent::Enter)
                refresh(static_cast<QEnterEvent*>(event)->position());
            else if (event->type() == QEvent::Leave)
                refresh(QPointF(-1e9, -1e9));
        }
        return false;
    }

private:
    QWidget* m_view;
    bool m_showing = false;
};

} // namespace

void ViewCursorRects::add(QWidget* view, const void* owner, const QRectF& rect, const QCursor& cursor)
{
    if (!view)
        return;
    CursorRectFilter* filter = CursorRectFilter::of(view);
    if (!filter)
        filter = new CursorRectFilter(view);
    filter->entries.append({owner, rect, cursor});
}

void ViewCursorRects::remove(QWidget* view, const void* owner)
{
    CursorRectFilter* filter = CursorRectFilter::of(view);
    if (!filter)
        return;
    filter->entries.removeIf([owner](const Entry& entry) { return entry.owner == owner; });
    // Whatever showed this rectangle's cursor must not outlive it.
    filter->refresh(view->mapFromGlobal(QCursor::pos()));
}

QList<ViewCursorRects::Entry> ViewCursorRects::entries(const QWidget* view)
{
    const CursorRectFilter* filter = CursorRectFilter::of(view);
    return filter ? filter->entries : QList<Entry>();
}

} // namespace app

#include "ViewCursorRects.moc"
