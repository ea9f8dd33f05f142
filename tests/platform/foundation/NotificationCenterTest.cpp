#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;

namespace {

const QString kName = QStringLiteral("kProjectUpdateNotification");
const QString kOtherName = QStringLiteral("kOtherNotification");

// Records which observers heard each post, in the order they heard it.
struct Recorder
{
    std::vector<int> heard;
    std::vector<Notification> notifications;

    NotificationCenter::Handler handler(int id)
    {
        return [this, id](const Notification& n) {
            heard.push_back(id);
            notifications.push_back(n);
        };
    }
    std::vector<int> take() { return std::exchange(heard, {}); }
};

} // namespace

TEST(NotificationCenterTest, DeliversInRegistrationOrderAndFiltersBySender)
{
    NotificationCenter center;
    Recorder rec;
    const int senderA = 0;
    const int senderB = 0;
    std::vector<ObserverToken> tokens;
    tokens.push_back(center.addObserverForName(kName, nullptr, rec.handler(1)));
    tokens.push_back(center.addObserverForName(kName, &senderA, rec.handler(2)));
    tokens.push_back(center.addObserverForName(kName, nullptr, rec.handler(3)));
    tokens.push_back(center.addObserverForName(kName, &senderB, rec.handler(4)));
    tokens.push_back(center.addObserverForName(kOtherName, nullptr, rec.handler(5)));

    struct Case
    {
        QString name;
        const void* sender;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {kName, &senderA, {1, 2, 3}},
        {kName, &senderB, {1, 3, 4}},
        {kName, nullptr, {1, 3}},
        {kOtherName, &senderA, {5}},
        {QStringLiteral("nobody listens"), nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        center.postNotificationName(c.name, c.sender);
        EXPECT_EQ(rec.take(), c.expected);
    }

    rec.notifications.clear();
    center.postNotificationName(kName, &senderA, {{QStringLiteral("path"), QStringLiteral("/tmp/a.mp4")}});
    ASSERT_EQ(rec.notifications.size(), 3u);
    for (const Notification& n : rec.notifications) {
        EXPECT_EQ(n.name, kName);
        EXPECT_EQ(n.object, &senderA);
        EXPECT_EQ(n.userInfo.value(QStringLiteral("path")).toString(), QStringLiteral("/tmp/a.mp4"));
    }
}

TEST(NotificationCenterTest, TokenControlsRegistration)
{
    NotificationCenter center;
    Recorder rec;

    std::optional<ObserverToken> scoped(center.addObserverForName(kName, nullptr, rec.handler(1)));
    ObserverToken reset = center.addObserverForName(kName, nullptr, rec.handler(2));
    ObserverToken moved = center.addObserverForName(kName, nullptr, rec.handler(3));
    ObserverToken replaced = center.addObserverForName(kName, nullptr, rec.handler(4));
    EXPECT_TRUE(reset.isActive());
    center.postNotificationName(kName);
    EXPECT_EQ(rec.take(), (std::vector<int>{1, 2, 3, 4}));

    scoped.reset();
    reset.reset();
    EXPECT_FALSE(reset.isActive());
    reset.reset(); // a second reset is harmless
    ObserverToken target = std::move(moved);
    EXPECT_FALSE(moved.isActive());
    EXPECT_TRUE(target.isActive());
    replaced = center.addObserverForName(kName, nullptr, rec.handler(5)); // drops observer 4
    center.postNotificationName(kName);
    EXPECT_EQ(rec.take(), (std::vector<int>{3, 5}));

    EXPECT_FALSE(center.addObserverForName(kName, nullptr, {}).isActive());
}

TEST(NotificationCenterTest, TokenMayOutliveItsCenter)
{
    Recorder rec;
    ObserverToken first;
    ObserverToken second;
    {
        NotificationCenter center;
        first = center.addObserverForName(kName, nullptr, rec.handler(1));
        second = center.addObserverForName(kName, nullptr, rec.handler(2));
    }
    EXPECT_FALSE(first.isActive());
    first.reset();
    // `second` is destroyed at the end of the test, after its center.
}

TEST(NotificationCenterTest, ObserversChangedDuringDelivery)
{
    NotificationCenter center;
    std::vector<int> heard;
    ObserverToken self;
    ObserverToken later;
    ObserverToken added;
    int reposts = 0;

    ObserverToken first = center.addObserverForName(kName, nullptr, [&](const Notification&) {
        heard.push_back(1);
        later.reset(); // registered after us: must not hear this post
        if (!added.isActive())
            added =
                center.addObserverForName(kName, nullptr, [&](const Notification&) { heard.push_back(4); });
    });
    self = center.addObserverForName(kName, nullptr, [&](const Notification&) {
        heard.push_back(2);
        self.reset(); // removes itself while running
    });
    later = center.addObserverForName(kName, nullptr, [&](const Notification&) { heard.push_back(3); });
    ObserverToken reposter = center.addObserverForName(kOtherName, nullptr, [&](const Notification&) {
        if (++reposts == 1)
            center.postNotificationName(kOtherName); // a nested post of the same name
    });

    center.postNotificationName(kName);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    heard.clear();
    center.postNotificationName(kName);
    EXPECT_EQ(heard, (std::vector<int>{1, 4}));

    center.postNotificationName(kOtherName);
    EXPECT_EQ(reposts, 2);
}

TEST(NotificationCenterTest, ResetOnAnotherThreadStopsNewCalls)
{
    NotificationCenter center;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::atomic<int> postsAfterReset{0};
    std::atomic<bool> resetDone{false};
    ObserverToken token =
        center.addObserverForName(kName, nullptr, [&](const Notification&) { calls.fetch_add(1); });

    std::thread poster([&] {
        while (!stop.load()) {
            center.postNotificationName(kName);
            if (resetDone.load())
                postsAfterReset.fetch_add(1);
        }
    });
    while (calls.load() < 100)
        std::this_thread::yield();
    token.reset();
    const int callsAtReset = calls.load();
    resetDone.store(true);
    while (postsAfterReset.load() < 1000)
        std::this_thread::yield();
    stop.store(true);
    poster.join();

    // The single posting thread may finish the one call it had already begun.
    EXPECT_LE(calls.load(), callsAtReset + 1);
}

TEST(NotificationCenterTest, ConcurrentPostsAndRegistrations)
{
    NotificationCenter center;
    constexpr int kPosters = 4;
    constexpr int kPostsEach = 5000;
    constexpr int kChurners = 3;
    std::atomic<int> permanentCalls{0};
    std::atomic<int> churnCalls{0};
    std::atomic<bool> stop{false};
    ObserverToken permanent =
        center.addObserverForName(kName, nullptr, [&](const Notification&) { permanentCalls.fetch_add(1); });

    std::vector<std::thread> threads;
    for (int i = 0; i < kChurners; ++i) {
        threads.emplace_back([&, i] {
            std::vector<ObserverToken> tokens;
            for (int round = 0; !stop.load(); ++round) {
                tokens.push_back(center.addObserverForName(kName, nullptr, [&](const Notification&) {
                    churnCalls.fetch_add(1);
                    // Registering from inside a delivery while others post.
                    ObserverToken nested = center.addObserverForName(kOtherName, nullptr, [](auto&) {});
                }));
                if (tokens.size() > 8)
                    tokens.erase(tokens.begin() + (round + i) % tokens.size());
            }
        });
    }
    std::vector<std::thread> posters;
    for (int i = 0; i < kPosters; ++i) {
        posters.emplace_back([&] {
            for (int n = 0; n < kPostsEach; ++n)
                center.postNotificationName(kName);
        });
    }
    for (auto& t : posters)
        t.join();
    stop.store(true);
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(permanentCalls.load(), kPosters * kPostsEach);
    EXPECT_GT(churnCalls.load(), 0);
}

TEST(NotificationCenterTest, DefaultCenterIsShared)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
    int calls = 0;
    ObserverToken token = center.addObserverForName(kName, nullptr, [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().postNotificationName(kName);
    EXPECT_EQ(calls, 1);
}
