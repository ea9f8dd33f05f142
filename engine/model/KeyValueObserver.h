#pragma once

#include <QString>
#include <QVariantMap>

namespace engine {

class KeyValueObservable;

// Receives the changes of a property that it observes on a
// KeyValueObservable. Called on the thread that made the change.
class KeyValueObserver
{
public:
    // Keys of the change dictionary, filled as the registration's options ask.
    static inline const QString kChangeNewKey = QStringLiteral("new");
    static inline const QString kChangeOldKey = QStringLiteral("old");

    virtual ~KeyValueObserver() = default;

    virtual void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                        const QVariantMap& change, void* context) = 0;
};

} // namespace engine
