#pragma once

#include "engine/model/KeyValueObserver.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace engine {

// Guarded property observation for model objects: an observer is registered
// at most once per key path, and removing a registration that does not exist
// does nothing. Each registration is remembered as the record
// "<observer hash>&<key path>".
//
// Observers are held weakly: one that has been destroyed is skipped and never
// called. Copies of an observable start without registrations. Not
// synchronised: add, remove and change from one thread at a time.
class KeyValueObservable
{
public:
    // Registration options, as bits.
    enum Option { OptionNew = 0x01, OptionOld = 0x02 };

    KeyValueObservable() = default;
    KeyValueObservable(const KeyValueObservable&) {}
    KeyValueObservable& operator=(const KeyValueObservable&) { return *this; }
    virtual ~KeyValueObservable() = default;

    // A second call with the same observer and key path does nothing,
    // whatever its options or context.
    void qvAddObserver(const std::shared_ptr<KeyValueObserver>& observer, const QString& keyPath, int options,
                       void* context);
    void qvRemoveObserver(const KeyValueObserver* observer, const QString& keyPath);
    // The context plays no part in finding the registration.
    void qvRemoveObserver(const KeyValueObserver* observer, const QString& keyPath, void* context);

    // The records of the current registrations, in the order they were made.
    QStringList observerKeys() const;

protected:
    // Tells every observer of `keyPath` about a change, in registration order.
    void didChangeValueForKey(const QString& keyPath, const QVariant& oldValue, const QVariant& newValue);

private:
    struct Registration
    {
        QString record;
        std::weak_ptr<KeyValueObserver> observer;
        QString keyPath;
        int options = 0;
        void* context = nullptr;
    };

    static QString recordFor(const KeyValueObserver* observer, const QString& keyPath);

    std::vector<Registration> m_registrations;
};

} // namespace engine
