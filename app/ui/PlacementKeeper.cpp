#include "app/ui/PlacementKeeper.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace app {

PlacementKeeper::PlacementKeeper(QWidget* window) : QObject(window), m_window(window), m_place(window->pos())
{
    window->installEventFilter(this);
}

void PlacementKeeper::keep(QWidget* window)
{
    if (window && !isKept(window))
        new PlacementKeeper(window);
}

bool PlacementKeeper::isKept(const QWidget* window)
{
    return window && window->findChild<PlacementKeeper*>(QString(), Qt::FindDirectChildrenOnly);
}

bool PlacementKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        m_corrections = 0;
        m_place = m_window->pos();
        break;
    case QEvent::Move:
        if (!event->spontaneous()) {
            m_place = m_window->pos();
        } else if (m_window->isVisible() && m_window->pos() != m_place && !m_correctionPending &&
                   m_corrections < kMaxCorrectionsPerShowing) {
            // One correction per burst: the window system often reports one
            // move twice (its own notice and the window manager's), and an
            // echo must not use up a correction.
            m_correctionPending = true;
            QTimer::singleShot(0, this, [this] {
                m_correctionPending = false;
                if (m_window->isVisible() && m_window->pos() != m_place) {
                    ++m_corrections;
                    m_window->move(m_place);
                }
            });
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace app
