#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace engine {

class KeyValueObservable;
class ObserverHelper;

// Receives the changes of a property that it observes on a
// KeyValueObservable. Called on the thread that made the change.
//
// An observer owns its halves of the self-removing observations made with
// KeyValueObservable::rk_addObserver, so that they end when it is destroyed.
// Copies start without them.
class KeyValueObserver
{
public:
    // Keys of the change dictionary, filled as the registration's options ask.
    static inline const QString kChangeNewKey = QStringLiteral("new");
    static inline const QString kChangeOldKey = QStringLiteral("old");

    KeyValueObserver() = default;
    KeyValueObserver(const KeyValueObserver&) {}
    KeyValueObserver& operator=(const KeyValueObserver&) { return *this; }
    virtual ~KeyValueObserver() = default;

    virtual void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                        const QVariantMap& change, void* context) = 0;

private:
    friend class KeyValueObservable;

    std::vector<std::shared_ptr<ObserverHelper>> m_observerHelpers;
};

} // namespace engine
