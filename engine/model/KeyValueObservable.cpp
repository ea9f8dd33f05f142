#include "engine/model/KeyValueObservable.h"

#include "engine/model/ObserverHelper.h"

#include <algorithm>

namespace engine {

QString KeyValueObservable::recordFor(const KeyValueObserver* observer, const QString& keyPath)
{
    return QStringLiteral("%1&%2").arg(qlonglong(reinterpret_cast<quintptr>(observer))).arg(keyPath);
}

void KeyValueObservable::qvAddObserver(const std::shared_ptr<KeyValueObserver>& observer,
                                       const QString& keyPath, int options, void* context)
{
    if (!observer)
        return;
    const QString record = recordFor(observer.get(), keyPath);
    const bool known = std::any_of(m_registrations.begin(), m_registrations.end(),
                                   [&](const Registration& r) { return r.record == record; });
    if (!known)
        m_registrations.push_back({record, observer, nullptr, keyPath, options, context});
}

void KeyValueObservable::qvRemoveObserver(const KeyValueObserver* observer, const QString& keyPath)
{
    const QString record = recordFor(observer, keyPath);
    std::erase_if(m_registrations, [&](const Registration& r) { return r.record == record; });
}

void KeyValueObservable::qvRemoveObserver(const KeyValueObserver* observer, const QString& keyPath, void*)
{
    qvRemoveObserver(observer, keyPath);
}

QStringList KeyValueObservable::observerKeys() const
{
    QStringList records;
    for (const Registration& r : m_registrations) {
        if (!r.selfRemovingObserver)
            records << r.record;
    }
    return records;
}

void KeyValueObservable::rk_addObserver(KeyValueObserver* observer, const QString& keyPath)
{
    if (!observer)
        return;
    Registration registration;
    registration.selfRemovingObserver = observer;
    registration.keyPath = keyPath;
    registration.options = OptionNew;
    m_registrations.push_back(std::move(registration));

    auto ownToken = std::make_shared<ObserverHelper>(this, observer, keyPath);
    auto observerToken = std::make_shared<ObserverHelper>(this, observer, keyPath);
    ownToken->setFactor(observerToken);
    observerToken->setFactor(ownToken);
    m_observerHelpers.push_back(std::move(ownToken));
    observer->m_observerHelpers.push_back(std::move(observerToken));
}

void KeyValueObservable::removeSelfRemovingObservation(const KeyValueObserver* observer,
                                                       const QString& keyPath)
{
    const auto found =
        std::find_if(m_registrations.begin(), m_registrations.end(), [&](const Registration& r) {
            return r.selfRemovingObserver == observer && r.keyPath == keyPath;
        });
    if (found != m_registrations.end())
        m_registrations.erase(found);
}

bool KeyValueObservable::hasSelfRemovingObservation(const KeyValueObserver* observer,
                                                    const QString& keyPath) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(), [&](const Registration& r) {
        return r.selfRemovingObserver == observer && r.keyPath == keyPath;
    });
}

void KeyValueObservable::didChangeValueForKey(const QString& keyPath, const QVariant& oldValue,
                                              const QVariant& newValue)
{
    // An observer may add or remove registrations while it is told, so the
    // matching ones are collected first.
    std::vector<Registration> matching;
    std::copy_if(m_registrations.begin(), m_registrations.end(), std::back_inserter(matching),
                 [&](const Registration& r) { return r.keyPath == keyPath; });
    for (const Registration& r : matching) {
        std::shared_ptr<KeyValueObserver> held = r.observer.lock();
        KeyValueObserver* observer = r.selfRemovingObserver ? r.selfRemovingObserver : held.get();
        // A self-removing observer that an earlier call destroyed has
        // already taken its observation away.
        if (!observer || (r.selfRemovingObserver && !hasSelfRemovingObservation(observer, keyPath)))
            continue;
        QVariantMap change;
        if (r.options & OptionNew)
            change.insert(KeyValueObserver::kChangeNewKey, newValue);
        if (r.options & OptionOld)
            change.insert(KeyValueObserver::kChangeOldKey, oldValue);
        observer->observeValueForKeyPath(keyPath, this, change, r.context);
    }
}

} // namespace engine
