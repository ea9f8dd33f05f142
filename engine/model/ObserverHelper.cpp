#include "engine/model/ObserverHelper.h"

#include "engine/model/KeyValueObservable.h"

namespace engine {

ObserverHelper::ObserverHelper(KeyValueObservable* target, KeyValueObserver* observer, const QString& keyPath)
    : m_target(target), m_observer(observer), m_keyPath(keyPath)
{}

ObserverHelper::~ObserverHelper()
{
    if (!m_factor.expired() && m_target)
        m_target->removeSelfRemovingObservation(m_observer, m_keyPath);
}

} // namespace engine
