#include "app/ui/ChildWindows.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace app {

namespace {

// Follows each parent's moves and carries its children along.
class ChildWindowTracker : public QObject
{
public:
    static ChildWindowTracker& instance()
    {
        static ChildWindowTracker* tracker = new ChildWindowTracker;
        return *tracker;
    }

    void attach(QWidget* parent, QWidget* child)
    {
        if (QWidget* previous = parentOf(child)) {
            if (previous == parent)
                return;
            detach(previous, child);
        }
        auto& entry = m_parents[parent];
        if (entry.children.isEmpty()) {
            parent->installEventFilter(this);
            entry.position = parent->pos();
        }
        entry.children.append(child);
        m_childToParent.insert(child, parent);
        connect(child, &QObject::destroyed, this, &ChildWindowTracker::forget, Qt::UniqueConnection);
        connect(parent, &QObject::destroyed, this, &ChildWindowTracker::forget, Qt::UniqueConnection);
        child->winId();
        parent->winId();
        if (child->windowHandle() && parent->windowHandle())
            child->windowHandle()->setTransientParent(parent->windowHandle());
        if (child->isVisible())
            child->raise();
    }

    void detach(QWidget* parent, QWidget* child)
    {
        auto it = m_parents.find(parent);
        if (it == m_parents.end() || !it->children.contains(child))
            return;
        it->children.removeAll(child);
        m_childToParent.remove(child);
        if (child->windowHandle())
            child->windowHandle()->setTransientParent(nullptr);
        if (it->children.isEmpty()) {
            parent->removeEventFilter(this);
            m_parents.erase(it);
        }
    }

    QWidget* parentOf(const QWidget* child) const
    {
        return m_childToParent.value(const_cast<QWidget*>(child));
    }

    QList<QWidget*> childrenOf(const QWidget* parent) const
    {
        QList<QWidget*> result;
        const auto it = m_parents.find(const_cast<QWidget*>(parent));
        if (it == m_parents.end())
            return result;
        for (const auto& child : it->children) {
            if (child)
                result.append(child);
        }
        return result;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move) {
            auto* parent = static_cast<QWidget*>(watched);
            auto it = m_parents.find(parent);
            if (it != m_parents.end()) {
                const QPoint delta = parent->pos() - it->position;
                it->position = parent->pos();
                for (const auto& child : it->children) {
                    if (child && !delta.isNull())
                        child->move(child->pos() + delta);
                }
            }
        } else if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
            // Keep the children above a parent that comes to the front.
            for (const auto& child : childrenOf(static_cast<QWidget*>(watched))) {
                if (child->isVisible())
                    child->raise();
            }
        }
        return false;
    }

private:
    struct Entry
    {
        QPoint position;
        QList<QPointer<QWidget>> children;
    };

    void forget(QObject* object)
    {
        auto* widget = static_cast<QWidget*>(object);
        m_parents.remove(widget);
        m_childToParent.remove(widget);
        for (auto& entry : m_parents)
            entry.children.removeIf([widget](const QPointer<QWidget>& child) {
                return child.isNull() || child.data() == widget;
            });
        for (auto it = m_childToParent.begin(); it != m_childToParent.end();) {
            if (it.value() == widget)
                it = m_childToParent.erase(it);
            else
                ++it;
        }
    }

    QHash<QWidget*, Entry> m_parents;
    QHash<QWidget*, QWidget*> m_childToParent;
};

} // namespace

void ChildWindows::addChildWindow(QWidget* parent, QWidget* child)
{
    if (!parent || !child)
        return;
    ChildWindowTracker::instance().attach(parent->window(), child);
}

void ChildWindows::removeChildWindow(QWidget* parent, QWidget* child)
{
    if (!parent || !child)
        return;
    ChildWindowTracker::instance().detach(parent->window(), child);
}

QWidget* ChildWindows::parentWindow(const QWidget* child)
{
    return ChildWindowTracker::instance().parentOf(child);
}

QList<QWidget*> ChildWindows::childWindows(const QWidget* parent)
{
    return ChildWindowTracker::instance().childrenOf(parent);
}

} // namespace app
