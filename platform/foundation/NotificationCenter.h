#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {

struct Notification
{
    QString name;
    const void* object = nullptr; // the sender, compared by identity only
    QVariantMap userInfo;
};

class NotificationCenter;

// Keeps an observer registered; destroying or resetting it unregisters the
// observer. Move-only. May outlive its center (it then does nothing). One token
// object is used by one thread at a time, but it may be reset on a thread other
// than the ones that post.
//
// Removal and delivery on other threads: reset() never waits for a handler. Once
// reset() has returned, no call of the handler starts any more; a call that
// another thread had already started when reset() took effect may still be
// running. A handler that captures an object which can be destroyed while a
// post is in flight on another thread must therefore hold it by std::weak_ptr
// (or QPointer) rather than by a raw pointer.
class ObserverToken
{
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&&) noexcept = default;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const;

private:
    friend class NotificationCenter;
    struct Registration;
    explicit ObserverToken(std::shared_ptr<Registration> registration);
    std::shared_ptr<Registration> m_registration;
};

// Named notifications delivered synchronously on the posting thread, to the
// observers in the order they registered. An observer registered for a sender
// receives only that sender's posts; one registered with nullptr receives all.
// Observers may add or remove observers (themselves included) from inside a
// delivery: one removed during a delivery is not called afterwards, one added
// during a delivery first hears the next post. Handlers may post again.
//
// Thread-safe: any thread may register, unregister and post at the same time.
// No lock is held while a handler runs, so a handler may be called on several
// posting threads at once. The center must outlive every call of
// postNotificationName() and addObserverForName() on it.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    // The process-wide center. Never destroyed, so that threads still posting
    // while the program exits find it intact.
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // A null handler registers nothing and gives an inactive token.
    [[nodiscard]] ObserverToken addObserverForName(const QString& name, const void* sender, Handler handler);

    void postNotificationName(const QString& name, const void* sender = nullptr,
                              const QVariantMap& userInfo = {});

private:
    friend class ObserverToken;
    struct State;
    std::shared_ptr<State> d;
};

} // namespace platform
