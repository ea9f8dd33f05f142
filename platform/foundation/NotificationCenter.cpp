#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Guarded.h"

#include <QHash>

#include <atomic>
#include <vector>

namespace platform {

struct ObserverToken::Registration
{
    std::weak_ptr<NotificationCenter::State> center;
    QString name;
    const void* sender = nullptr;
    NotificationCenter::Handler handler;
    // Cleared before the registration leaves the center, and checked right
    // before each call: that is what keeps a removed observer from being
    // called by a delivery already under way.
    std::atomic<bool> active{true};
};

struct NotificationCenter::State
{
    using RegistrationPtr = std::shared_ptr<ObserverToken::Registration>;
    // Each name's observers in registration order. A list is never changed
    // once published: a post takes the current list and walks it without the
    // lock while registrations replace it with a new one.
    using ObserverList = std::vector<RegistrationPtr>;
    using ObserverLists = QHash<QString, std::shared_ptr<const ObserverList>>;

    Guarded<ObserverLists> observers;

    void add(const RegistrationPtr& registration)
    {
        observers.with([&](ObserverLists& lists) {
            auto& list = lists[registration->name];
            auto next = list ? std::make_shared<ObserverList>(*list) : std::make_shared<ObserverList>();
            next->push_back(registration);
            list = std::move(next);
        });
    }

    // Drops no handler under the lock: the caller still holds `registration`,
    // and every other entry of the old list lives on in the new one.
    void remove(const RegistrationPtr& registration)
    {
        observers.with([&](ObserverLists& lists) {
            const auto found = lists.find(registration->name);
            if (found == lists.end())
                return;
            auto next = std::make_shared<ObserverList>();
            for (const auto& entry : *found.value()) {
                if (entry != registration)
                    next->push_back(entry);
            }
            if (next->empty())
                lists.erase(found);
            else
                found.value() = std::move(next);
        });
    }
};

ObserverToken::ObserverToken(std::shared_ptr<Registration> registration)
    : m_registration(std::move(registration))
{}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_registration = std::move(other.m_registration);
    }
    return *this;
}

ObserverToken::~ObserverToken()
{
    reset();
}

void ObserverToken::reset()
{
    if (!m_registration)
        return;
    const auto registration = std::move(m_registration);
    registration->active.store(false);
    if (const auto center = registration->center.lock())
        center->remove(registration);
}

bool ObserverToken::isActive() const
{
    return m_registration && m_registration->active.load();
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static auto* center = new NotificationCenter;
    return *center;
}

NotificationCenter::NotificationCenter() : d(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter()
{
    // Tokens that outlive the center report themselves inactive; the handlers
    // go when their tokens do.
    const State::ObserverLists lists =
        d->observers.with([](State::ObserverLists& all) { return std::exchange(all, {}); });
    for (const auto& list : lists) {
        for (const auto& registration : *list)
            registration->active.store(false);
    }
}

ObserverToken NotificationCenter::addObserverForName(const QString& name, const void* sender, Handler handler)
{
    if (!handler)
        return {};
    auto registration = std::make_shared<ObserverToken::Registration>();
    registration->center = d;
    registration->name = name;
    registration->sender = sender;
    registration->handler = std::move(handler);
    d->add(registration);
    return ObserverToken(std::move(registration));
}

void NotificationCenter::postNotificationName(const QString& name, const void* sender,
                                              const QVariantMap& userInfo)
{
    const auto list = d->observers.with([&](const State::ObserverLists& lists) { return lists.value(name); });
    if (!list)
        return;
    const Notification notification{name, sender, userInfo};
    for (const auto& registration : *list) {
        if (registration->sender && registration->sender != sender)
            continue;
        if (registration->active.load())
            registration->handler(notification);
    }
}

} // namespace platform
