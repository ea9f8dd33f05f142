#include "app/library/WindowJobLock.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace app {

WindowJobLock::WindowJobLock(QWidget* window, Buttons buttons) : m_window(window ? window->window() : nullptr)
{
    if (!m_window)
        return;
    m_minimumSize = m_window->minimumSize();
    m_maximumSize = m_window->maximumSize();
    m_window->setFixedSize(m_window->size());
    for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
        if (buttons == Buttons::Disable && button->isEnabled()) {
            button->setEnabled(false);
            m_disabledButtons.append(button);
        }
    }
    m_window->installEventFilter(this);
}

WindowJobLock::~WindowJobLock()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    m_window->setMinimumSize(m_minimumSize);
    m_window->setMaximumSize(m_maximumSize);
    for (const QPointer<QAbstractButton>& button : m_disabledButtons) {
        if (button)
            button->setEnabled(true);
    }
}

bool WindowJobLock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    // The state has changed by the time the window hears of it: bring it
    // back once the change has been handled.
    if (event->type() == QEvent::WindowStateChange && m_window->isMinimized()) {
        QTimer::singleShot(0, this, [this] {
            if (m_window)
                m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        });
    }
    return false;
}

} // namespace app
