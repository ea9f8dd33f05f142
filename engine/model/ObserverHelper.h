#pragma once

#include <QString>

#include <memory>

namespace engine {

class KeyValueObservable;
class KeyValueObserver;

// One half of a self-removing observation (KeyValueObservable::rk_addObserver).
// The observed object owns one token and the observer the other; each names
// the other as its factor. Whichever token is destroyed first, with its
// owner, finds its factor still there and ends the observation; the second
// finds its factor gone and does nothing. A live factor means both owners
// are alive, so the target and observer the token names may be reached.
//
// Destroyed on the thread that destroys its owner; the objects that use this
// live on the main thread.
class ObserverHelper
{
public:
    ObserverHelper(KeyValueObservable* target, KeyValueObserver* observer, const QString& keyPath);
    ~ObserverHelper();
    ObserverHelper(const ObserverHelper&) = delete;
    ObserverHelper& operator=(const ObserverHelper&) = delete;

    // The observed object, not owned.
    KeyValueObservable* target() const { return m_target; }
    void setTarget(KeyValueObservable* target) { m_target = target; }
    // The observing object, not owned.
    KeyValueObserver* observer() const { return m_observer; }
    void setObserver(KeyValueObserver* observer) { m_observer = observer; }
    QString keyPath() const { return m_keyPath; }
    void setKeyPath(const QString& keyPath) { m_keyPath = keyPath; }
    // The other token of the registration; none once it is destroyed.
    std::shared_ptr<ObserverHelper> factor() const { return m_factor.lock(); }
    void setFactor(const std::shared_ptr<ObserverHelper>& factor) { m_factor = factor; }

private:
    KeyValueObservable* m_target = nullptr;
    KeyValueObserver* m_observer = nullptr;
    QString m_keyPath;
    std::weak_ptr<ObserverHelper> m_factor;
};

} // namespace engine
