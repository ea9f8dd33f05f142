#include "engine/model/KeyValueObservable.h"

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
        m_registrations.push_back({record, observer, keyPath, options, context});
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
    for (const Registration& r : m_registrations)
        records << r.record;
    return records;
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
        const auto observer = r.observer.lock();
        if (!observer)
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
