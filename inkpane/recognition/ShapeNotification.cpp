#include "inkpane/ShapeNotification.h"

namespace inkpane {

ShapeNotificationCenter& ShapeNotificationCenter::defaultCenter()
{
    static ShapeNotificationCenter center;
    return center;
}

int ShapeNotificationCenter::addObserver(const QString& name, Observer observer)
{
    const std::lock_guard lock(m_mutex);
    const int token = m_nextToken++;
    m_observers.push_back({token, name, std::move(observer)});
    return token;
}

void ShapeNotificationCenter::removeObserver(int token)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [token](const Entry& entry) { return entry.token == token; });
}

void ShapeNotificationCenter::postNotification(const QString& name, const QVariantMap& userInfo)
{
    // Observers run outside the lock, so they may add or remove observers.
    std::vector<Observer> observers;
    {
        const std::lock_guard lock(m_mutex);
        for (const Entry& entry : m_observers)
            if (entry.name == name)
                observers.push_back(entry.observer);
    }
    for (const Observer& observer : observers)
        observer(userInfo);
}

} // namespace inkpane
