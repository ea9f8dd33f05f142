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
//
// Beside these, rk_addObserver makes observations that nobody removes by
// hand: each is tied to a pair of ObserverHelper tokens, one owned by this
// object and one by the observer, and ends when the first of the two is
// destroyed.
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
    // Self-removing observations have none.
    QStringList observerKeys() const;

    // Observes `keyPath` for `observer`, with the new value in the change and
    // no context, until this object or the observer is destroyed. Every call
    // makes one more observation, also for an observer and key path that are
    // already observed. qvRemoveObserver leaves these observations alone.
    void rk_addObserver(KeyValueObserver* observer, const QString& keyPath);

protected:
    // Tells every observer of `keyPath` about a change, in registration order.
    void didChangeValueForKey(const QString& keyPath, const QVariant& oldValue, const QVariant& newValue);

private:
    friend class ObserverHelper;

    struct Registration
    {
        QString record;
        std::weak_ptr<KeyValueObserver> observer;
        // The observer of a self-removing observation, which its tokens keep
        // alive for as long as the registration lasts.
        KeyValueObserver* selfRemovingObserver = nullptr;
        QString keyPath;
        int options = 0;
        void* context = nullptr;
    };

    static QString recordFor(const KeyValueObserver* observer, const QString& keyPath);
    // Ends one self-removing observation of `keyPath` by `observer`.
    void removeSelfRemovingObservation(const KeyValueObserver* observer, const QString& keyPath);
    bool hasSelfRemovingObservation(const KeyValueObserver* observer, const QString& keyPath) const;

    std::vector<Registration> m_registrations;
    // Declared last so that, when this object is destroyed, its tokens end
    // their observations while the registrations are still there.
    std::vector<std::shared_ptr<ObserverHelper>> m_observerHelpers;
};

} // namespace engine
